// The window's run options as one value: the settings file it writes, byte for byte as the
// program always wrote it (tests/fixtures/settings), and the town options refused before a
// start when the town data cannot be read, with the runner's reason, also for a continued
// run. The harness's program folder has no town data unless a test writes it.
#include "event_timeout.h"
#include "run_harness.h"
#include "run_selection.h"

#include "common/apppaths.h"
#include "engine/journal/runjournal.h"
#include "engine/towns/towndata.h"
#include "fixture.h"
#include "townfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace lumio;
using namespace lumio::test;

namespace {

// Every option of the dialog on, history off.
RunOptions EveryDialogOption()
{
    RunOptions options{true, false, true};
    options.townSearch = true;
    options.postalLocal = true;
    options.contacts = true;
    return options;
}

std::filesystem::path TownsFileOf(const WindowHarness& harness)
{
    return AppPathsFor(harness.ProgramDir()).townsFile;
}

} // namespace

class TestWindowRunOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesTheSettingsFileItAlwaysWrote()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        w.cmbSort->setCurrentIndex(2);
        QTest::mouseClick(w.payPayOnlyBox, Qt::LeftButton);
        QTest::mouseClick(w.uniqueRowsBox, Qt::LeftButton);
        harness.shell.optionsAnswer = EveryDialogOption();
        QTest::mouseClick(w.btnOptions, Qt::LeftButton);
        ClickAreaBox(w, 12);
        ClickNodeBox(w, 3);
        QVERIFY(w.close());
        QCOMPARE(QByteArray::fromStdString(harness.ReadSettings()),
                 QByteArray::fromStdString(Fixture("settings/settings_window.ini")));

        // Read back into the same controls, and written again unchanged.
        MainWindow& again = harness.Start();
        QVERIFY(again.uniqueRowsBox->isChecked());
        QVERIFY(again.payPayOnlyBox->isChecked());
        harness.shell.optionsAnswer.reset();
        QTest::mouseClick(again.btnOptions, Qt::LeftButton);
        RunOptions restored = EveryDialogOption();
        restored.uniqueRows = true; // 「重複を除く」 travels with the others
        QCOMPARE(harness.shell.optionsOffered.size(), std::size_t(2));
        QVERIFY(harness.shell.optionsOffered[1] == restored);
        QVERIFY(again.close());
        QCOMPARE(QByteArray::fromStdString(harness.ReadSettings()),
                 QByteArray::fromStdString(Fixture("settings/settings_window.ini")));
    }

    // The dialog is told why the town data cannot be read, as the engine says it.
    void dialogIsGivenTheTownDataProblem()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        QTest::mouseClick(w.btnOptions, Qt::LeftButton);
        const QString problem = QString::fromStdString(TownDataProblem(TownsFileOf(harness)));
        QVERIFY(problem.contains(QStringLiteral("towns.db")));
        QCOMPARE(harness.shell.townDataProblemsOffered, std::vector<QString>{problem});
    }

    // Ticked town options were dropped without a word; now the start is refused with the
    // runner's reason, before the save dialog, and nothing is touched or asked.
    void townOptionsWithoutTheDataAreRefusedAtTheStart_data()
    {
        QTest::addColumn<bool>("towns");
        QTest::addColumn<bool>("postal");
        QTest::newRow("town by town") << true << false;
        QTest::newRow("local postal codes") << false << true;
        QTest::newRow("both") << true << true;
        QTest::newRow("neither: the run starts") << false << false;
    }
    void townOptionsWithoutTheDataAreRefusedAtTheStart()
    {
        QFETCH(bool, towns);
        QFETCH(bool, postal);
        RunHarness run;
        run.ServeNothing();
        MainWindow& w = run.Start();
        RunOptions options;
        options.townSearch = towns;
        options.postalLocal = postal;
        run.window.shell.optionsAnswer = options;
        QTest::mouseClick(w.btnOptions, Qt::LeftButton);
        run.Tick({kHokkaido}, {kRamen});
        const QString output = run.AnswerSaveAs(QStringLiteral("towns.csv"));
        run.ClickStart();

        if (!towns && !postal) {
            QVERIFY(run.WaitForRunEnd());
            QCOMPARE(run.window.shell.saveDialogs.size(), std::size_t(1));
            QVERIFY(std::filesystem::exists(output.toStdString()));
            return;
        }
        QVERIFY(!w.worker_);
        QCOMPARE(run.window.shell.messages.size(), std::size_t(1));
        const MessageBoxRequest& refusal = run.window.shell.messages.front();
        const std::string problem = TownDataProblem(TownsFileOf(run.window));
        QCOMPARE(refusal.text, QString::fromStdString(problem)
                                   + QStringLiteral("\n（「上限に達した組み合わせを町域ごとに検索」と"
                                                    "「郵便番号を内蔵データで引く」にはこのデータが必要です）"));
        QCOMPARE(refusal.caption, QStringLiteral("設定エラー"));
        QVERIFY(run.window.shell.saveDialogs.empty());
        QCOMPARE(run.service.RequestCount(), std::size_t(0));
        QVERIFY(!std::filesystem::exists(output.toStdString()));
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    // A run interrupted with the local postal codes cannot continue once the town data is
    // gone: refused before it starts, its journal kept for when the data is back.
    void continuedRunWithoutTheDataIsRefused()
    {
        RunHarness run;
        run.ServePlaces();
        const std::filesystem::path townsFile = TownsFileOf(run.window);
        std::filesystem::create_directories(townsFile.parent_path());
        WriteTownFile(townsFile, {{"東京都", "千代田区", {}, {}}});
        MainWindow& w = run.Start();
        RunOptions options;
        options.postalLocal = true;
        run.window.shell.optionsAnswer = options;
        QTest::mouseClick(w.btnOptions, Qt::LeftButton);
        run.Tick({kTokyo}, {kRamen});
        QVERIFY(RunAndCancelAt(run, QStringLiteral("postal.csv"), kWaitBeforeFirstPlaceDetail));
        const std::filesystem::path output = run.window.dir.filePath(QStringLiteral("postal.csv")).toStdString();
        QVERIFY(std::filesystem::exists(JournalPathFor(output)));
        const std::size_t requestsBefore = run.service.RequestCount();

        std::filesystem::remove(townsFile);
        run.window.shell.messages.clear();
        run.window.shell.answers = {MsgAnswer::Yes};
        MainWindow& again = run.Start();
        QTRY_COMPARE_WITH_TIMEOUT(run.window.shell.messages.size(), std::size_t(2), kEventTimeoutMs);
        const MessageBoxRequest& refusal = run.window.shell.messages.back();
        QVERIFY2(refusal.text.startsWith(QString::fromStdString(TownDataProblem(townsFile))), qPrintable(refusal.text));
        QCOMPARE(refusal.caption, QStringLiteral("設定エラー"));
        QVERIFY(!again.worker_);
        QCOMPARE(run.service.RequestCount(), requestsBefore);
        QVERIFY(std::filesystem::exists(JournalPathFor(output)));
    }
};

QTEST_MAIN(TestWindowRunOptions)
#include "tst_window_run_options.moc"
