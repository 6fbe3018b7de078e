// A private dbus-daemon for a test, and a recorder of the launcher-entry updates sent
// on it.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace lumio::test {

// One dbus-daemon of our own, ended with the test.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    // Empty when the daemon did not start.
    const QString& Address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

// Records the Update signals seen on a bus.
class UpdateRecorder : public QObject {
    Q_OBJECT
public:
    explicit UpdateRecorder(const QString& address);
    ~UpdateRecorder() override;

    struct Update {
        QString uri;
        QVariantMap properties;
    };
    std::vector<Update> updates;

public Q_SLOTS:
    void OnUpdate(const QDBusMessage& message);

private:
    QDBusConnection connection_;
};

} // namespace lumio::test
