#include "private_bus.h"

#include "platform/launcher_entry.h"

#include <QDBusArgument>

namespace lumio::test {

PrivateBus::PrivateBus()
{
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (daemon_.waitForStarted() && daemon_.waitForReadyRead(60000))
        address_ = QString::fromUtf8(daemon_.readLine().trimmed());
}

PrivateBus::~PrivateBus()
{
    daemon_.kill();
    daemon_.waitForFinished();
}

UpdateRecorder::UpdateRecorder(const QString& address)
    : connection_(QDBusConnection::connectToBus(address, QStringLiteral("recorder")))
{
    connection_.connect(QString(), QString::fromLatin1(kLauncherEntryPath),
                        QString::fromLatin1(kLauncherEntryInterface), QStringLiteral("Update"), this,
                        SLOT(OnUpdate(QDBusMessage)));
}

UpdateRecorder::~UpdateRecorder()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("recorder"));
}

void UpdateRecorder::OnUpdate(const QDBusMessage& message)
{
    const QList<QVariant> args = message.arguments();
    Update update;
    update.uri = args.value(0).toString();
    const QDBusArgument map = args.value(1).value<QDBusArgument>();
    map >> update.properties;
    updates.push_back(update);
}

} // namespace lumio::test
