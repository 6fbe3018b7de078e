#include "platform/launcher_entry.h"

#include <QDBusMessage>

#include <algorithm>

namespace lumio {

LauncherEntry::LauncherEntry(QDBusConnection connection) : connection_(std::move(connection))
{
}

bool LauncherEntry::SendUpdate(const QVariantMap& properties)
{
    if (!connection_.isConnected())
        return false;
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(kLauncherEntryPath),
                                   QString::fromLatin1(kLauncherEntryInterface), QStringLiteral("Update"));
    signal << QString::fromLatin1(kLauncherAppUri) << properties;
    return connection_.send(signal);
}

bool LauncherEntry::SendProgressVisible(bool visible)
{
    return SendUpdate({{QStringLiteral("progress-visible"), visible}});
}

bool LauncherEntry::SendProgress(std::int64_t completed, std::int64_t total)
{
    // The protocol carries a fraction; an empty or odd range shows an empty bar.
    double fraction = 0.0;
    if (total > 0)
        fraction = std::clamp(static_cast<double>(completed) / static_cast<double>(total), 0.0, 1.0);
    // The first value of a run switches the display on by itself.
    return SendUpdate({{QStringLiteral("progress"), fraction}, {QStringLiteral("progress-visible"), true}});
}

} // namespace lumio
