// The single-instance lock and the dock progress (launcher entry over D-Bus), against a
// private dbus-daemon. The taskbar functions keep the session bus for the process, so
// the cases with and without a bus run as separate processes (see CMakeLists.txt).
#include "event_timeout.h"
#include "private_bus.h"

#include "platform/launcher_entry.h"
#include "platform/single_instance.h"
#include "platform/taskbar.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace lumio;
using lumio::test::PrivateBus;
using lumio::test::UpdateRecorder;

class TestPlatform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void taskbarFlags_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("flag");
        QTest::newRow("tbpsNone") << 0 << 0;
        QTest::newRow("tbpsIndeterminate") << 1 << 1;
        QTest::newRow("tbpsNormal") << 2 << 2;
        QTest::newRow("tbpsError") << 3 << 4;
        QTest::newRow("tbpsPaused") << 4 << 8;
        QTest::newRow("out of range") << 5 << 0;
        QTest::newRow("negative") << -1 << 0;
    }
    void taskbarFlags()
    {
        QFETCH(int, state);
        QFETCH(int, flag);
        QCOMPARE(TaskbarProgressFlag(static_cast<TTaskBarProgressState>(state)), flag);
    }

    void secondLockOnTheSameFileIsRefused()
    {
        QTemporaryDir dir;
        const std::filesystem::path file = dir.filePath(QStringLiteral("LumioMap_Search.lock")).toStdString();
        auto first = std::make_unique<SingleInstanceLock>(file);
        QVERIFY(first->IsHeld());
        QVERIFY(!SingleInstanceLock(file).IsHeld());
        first.reset();
        QVERIFY(SingleInstanceLock(file).IsHeld());
    }

    void lockPathFollowsTheRuntimeFolder()
    {
        QTemporaryDir dir;
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
        QCOMPARE(QString::fromStdString(SingleInstanceLockPath("LumioMap_Search").string()),
                 dir.filePath(QStringLiteral("LumioMap_Search.lock")));
        qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("missing")).toUtf8());
        const QString fallback = QString::fromStdString(SingleInstanceLockPath("LumioMap_Search").string());
        QCOMPARE(fallback, QStringLiteral("/tmp/LumioMap_Search-%1.lock").arg(::getuid()));
    }

    void launcherEntrySendsProgressThenHides()
    {
        PrivateBus bus;
        QVERIFY(!bus.Address().isEmpty());
        UpdateRecorder recorder(bus.Address());
        QDBusConnection sender = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("sender"));
        QVERIFY(sender.isConnected());
        {
            LauncherEntry entry(sender);
            for (int done = 1; done <= 6; ++done)
                QVERIFY(entry.SendProgress(done, 6));
            QVERIFY(entry.SendProgressVisible(false));
        }
        QTRY_COMPARE_WITH_TIMEOUT(recorder.updates.size(), std::size_t(7), lumio::test::kEventTimeoutMs);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(recorder.updates[i].uri, QStringLiteral("application://lumiomap.desktop"));
            QCOMPARE(recorder.updates[i].properties.value(QStringLiteral("progress")).toDouble(), (i + 1) / 6.0);
            QCOMPARE(recorder.updates[i].properties.value(QStringLiteral("progress-visible")).toBool(), true);
        }
        QCOMPARE(recorder.updates[6].properties.value(QStringLiteral("progress-visible")).toBool(), false);
        QVERIFY(!recorder.updates[6].properties.contains(QStringLiteral("progress")));
        QDBusConnection::disconnectFromBus(QStringLiteral("sender"));
    }

    // Run alone in its own process: the session bus is the private one.
    void taskbarWithSessionBus()
    {
        PrivateBus bus;
        QVERIFY(!bus.Address().isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
        UpdateRecorder recorder(bus.Address());
        QVERIFY(InitializeTaskbarAPI());
        QVERIFY(InitializeTaskbarAPI());
        QVERIFY(SetTaskbarProgressValue(2, 8));
        QVERIFY(SetTaskbarProgressState(tbpsNone));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.updates.size(), std::size_t(2), lumio::test::kEventTimeoutMs);
        QCOMPARE(recorder.updates[0].properties.value(QStringLiteral("progress")).toDouble(), 0.25);
        QCOMPARE(recorder.updates[1].properties.value(QStringLiteral("progress-visible")).toBool(), false);
    }

    // Run alone in its own process: no session bus at all.
    void taskbarWithoutBusDoesNothing()
    {
        QTemporaryDir dir;
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                QStringLiteral("unix:path=%1").arg(dir.filePath(QStringLiteral("no-bus"))).toUtf8());
        QVERIFY(!InitializeTaskbarAPI());
        QVERIFY(!SetTaskbarProgressValue(1, 6));
        QVERIFY(!SetTaskbarProgressState(tbpsNormal));
        QVERIFY(!SetTaskbarProgressState(tbpsNone));
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
