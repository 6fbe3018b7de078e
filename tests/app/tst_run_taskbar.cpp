// Dock progress during a whole run through the window, with and without a session bus.
// The bus is chosen once per process: CMakeLists.txt runs each case alone.
#include "event_timeout.h"
#include "private_bus.h"
#include "run_harness.h"
#include "run_selection.h"

#include <QTemporaryDir>
#include <QTest>

using namespace lumio;
using namespace lumio::test;

namespace {

// Six pairs (three cities, two categories), nothing found.
void RunSixPairs(RunHarness& run)
{
    run.ServeNothing();
    run.Start();
    run.Tick({kTokyo}, {kRamen, kTsukemen});
    run.AnswerSaveAs(QStringLiteral("out.csv"));
    run.ClickStart();
    QVERIFY(run.WaitForRunEnd());
    QCOMPARE(run.MessageTexts(), QStringList{QStringLiteral("該当する情報は見つかりませんでした。")});
    QCOMPARE(run.service.RequestsTo("/proxy/search").size(), std::size_t(6));
}

} // namespace

class TestRunTaskbar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runSendsEachPairThenHidesTheProgress()
    {
        PrivateBus bus;
        QVERIFY(!bus.Address().isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
        UpdateRecorder recorder(bus.Address());
        RunHarness run;
        RunSixPairs(run);
        QVERIFY(run.window.Window().taskbarAvailable);

        // Pairs ended: none as the first is searched, all six once the run is over.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.updates.size(), std::size_t(8), lumio::test::kEventTimeoutMs);
        for (int i = 0; i <= 6; ++i) {
            QCOMPARE(recorder.updates[i].uri, QStringLiteral("application://lumiomap.desktop"));
            QCOMPARE(recorder.updates[i].properties.value(QStringLiteral("progress")).toDouble(), i / 6.0);
            QVERIFY(recorder.updates[i].properties.value(QStringLiteral("progress-visible")).toBool());
        }
        QVERIFY(!recorder.updates[7].properties.value(QStringLiteral("progress-visible"), true).toBool());
        QVERIFY(!recorder.updates[7].properties.contains(QStringLiteral("progress")));
    }

    void continuedRunStartsWhereTheRunEnded()
    {
        PrivateBus bus;
        QVERIFY(!bus.Address().isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
        UpdateRecorder recorder(bus.Address());
        RunHarness run;
        run.ServeNothing();
        run.Start();
        run.Tick({kTokyo}, {kRamen, kTsukemen});
        // Waits: the home page, then one search per pair. Stopped in the third pair.
        QVERIFY(RunAndCancelAt(run, QStringLiteral("out.csv"), 3));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.updates.size(), std::size_t(4), lumio::test::kEventTimeoutMs);

        run.window.shell.answers = {MsgAnswer::Yes};
        run.Start();
        QVERIFY(run.WaitForRunEnd());

        // Two pairs had ended: the dock starts there, then steps through the other four.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.updates.size(), std::size_t(4 + 6), lumio::test::kEventTimeoutMs);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(recorder.updates[4 + i].properties.value(QStringLiteral("progress")).toDouble(), (i + 2) / 6.0);
        QVERIFY(!recorder.updates[9].properties.value(QStringLiteral("progress-visible"), true).toBool());
    }

    void runWithoutBusSendsNothing()
    {
        QTemporaryDir dir;
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                QStringLiteral("unix:path=%1").arg(dir.filePath(QStringLiteral("no-bus"))).toUtf8());
        RunHarness run;
        RunSixPairs(run);
        QVERIFY(!run.window.Window().taskbarAvailable);
    }
};

QTEST_MAIN(TestRunTaskbar)
#include "tst_run_taskbar.moc"
