// The window's run options (新規のみ, 履歴を記録する, 追加検索): the line naming them under
// the buttons, the job they give a run, and their keys in the settings file (Option3,
// History, Option4). The dialog itself: tst_options_dialog.cpp; the row under the buttons
// that holds the line: tst_options_row.cpp.
#include "run_options_text.h"
#include "window_harness.h"

#include "common/profile.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace lumio;
using namespace lumio::test;

namespace {

// The window shows the options everywhere it uses them: the line, the dialog's offer,
// the job of a run. Empty when so, else what differs.
QString OptionsShown(WindowHarness& harness, const RunOptions& expected)
{
    MainWindow& w = harness.Window();
    QStringList problems;
    if (w.lblOptions->text() != OptionsCaption(expected))
        problems << QStringLiteral("line: ") + w.lblOptions->text();
    const HarvestJob job = w.BuildJob();
    if (job.newOnly != expected.newOnly)
        problems << QStringLiteral("job.newOnly");
    if (job.deepSearch != expected.deepSearch)
        problems << QStringLiteral("job.deepSearch");
    const std::filesystem::path historyFile =
        expected.recordHistory ? harness.ProgramDir() / "db" / "history.db" : std::filesystem::path{};
    if (job.historyFile != historyFile)
        problems << QStringLiteral("job.historyFile: ") + QString::fromStdString(job.historyFile.string());
    RecordingShell& shell = harness.shell;
    shell.optionsAnswer.reset();
    shell.optionsOffered.clear();
    QTest::mouseClick(w.btnOptions, Qt::LeftButton);
    if (shell.optionsOffered.size() != 1)
        problems << QStringLiteral("dialog not offered once");
    else if (OptionsText(shell.optionsOffered[0]) != OptionsText(expected))
        problems << QStringLiteral("dialog offered ") + OptionsText(shell.optionsOffered[0]);
    return problems.join(QStringLiteral("; "));
}

} // namespace

class TestRunHistoryOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsGiveTheOptions_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<RunOptions>("expected");
        QTest::newRow("no settings file: history on, nothing else") << QByteArray() << RunOptions{};
        QTest::newRow("settings of an older version")
            << QByteArray("[Config]\r\nSort=1\r\nOption2=1\r\n") << RunOptions{};
        QTest::newRow("settings before the deeper search: off")
            << QByteArray("[Config]\r\nOption3=1\r\nHistory=0\r\n") << RunOptions{true, false, false};
        for (const RunOptions& options : {RunOptions{true, true, false}, RunOptions{false, false, false},
                                          RunOptions{false, true, true}, RunOptions{true, false, true}})
            QTest::newRow(qPrintable(OptionsText(options))) << QByteArray(OptionSettings(options).c_str()) << options;
    }
    void settingsGiveTheOptions()
    {
        QFETCH(QByteArray, ini);
        QFETCH(RunOptions, expected);
        WindowHarness harness;
        if (!ini.isEmpty())
            harness.WriteSettings(ini.toStdString());
        harness.Start();
        QCOMPARE(OptionsShown(harness, expected), QString());
    }

    void dialogAnswerIsShownUsedAndSaved_data()
    {
        QTest::addColumn<RunOptions>("start");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<RunOptions>("answer");
        QTest::newRow("new only on") << RunOptions{} << true << RunOptions{true, true, false};
        QTest::newRow("history off") << RunOptions{} << true << RunOptions{false, false, false};
        QTest::newRow("new only without history") << RunOptions{} << true << RunOptions{true, false, false};
        QTest::newRow("deeper search on") << RunOptions{} << true << RunOptions{false, true, true};
        QTest::newRow("every option changed") << RunOptions{} << true << RunOptions{true, false, true};
        QTest::newRow("all back to the defaults") << RunOptions{true, false, true} << true << RunOptions{};
        QTest::newRow("cancelled: nothing changes") << RunOptions{true, false, true} << false << RunOptions{};
    }
    void dialogAnswerIsShownUsedAndSaved()
    {
        QFETCH(RunOptions, start);
        QFETCH(bool, answered);
        QFETCH(RunOptions, answer);
        const RunOptions expected = answered ? answer : start;
        WindowHarness harness;
        harness.WriteSettings(OptionSettings(start));
        MainWindow& w = harness.Start();
        if (answered)
            harness.shell.optionsAnswer = answer;
        QTest::mouseClick(w.btnOptions, Qt::LeftButton);
        QCOMPARE(harness.shell.optionsOffered.size(), std::size_t(1));
        QCOMPARE(OptionsText(harness.shell.optionsOffered[0]), OptionsText(start));
        QCOMPARE(OptionsShown(harness, expected), QString());

        QVERIFY(w.close());
        const std::filesystem::path file = harness.SettingsFile();
        QCOMPARE(ReadProfileString(file, "Config", "Option3", "-"), Flag(expected.newOnly));
        QCOMPARE(ReadProfileString(file, "Config", "History", "-"), Flag(expected.recordHistory));
        QCOMPARE(ReadProfileString(file, "Config", "Option4", "-"), Flag(expected.deepSearch));
        harness.Start();
        QCOMPARE(OptionsShown(harness, expected), QString());
    }

    void clearTurnsEveryOptionBackToItsDefault()
    {
        const RunOptions changed{true, false, true};
        WindowHarness harness;
        harness.WriteSettings(OptionSettings(changed));
        MainWindow& w = harness.Start();
        harness.shell.answers = {MsgAnswer::No};
        QTest::mouseClick(w.btnClear, Qt::LeftButton);
        QCOMPARE(OptionsShown(harness, changed), QString());
        harness.shell.answers = {MsgAnswer::Yes};
        QTest::mouseClick(w.btnClear, Qt::LeftButton);
        QCOMPARE(OptionsShown(harness, RunOptions{}), QString());
    }

    void continuedRunTakesItsJobsOptionsAndHistoryFromTheWindow_data()
    {
        // The run's history setting is not looked at.
        QTest::addColumn<RunOptions>("run");
        QTest::addColumn<RunOptions>("window");
        QTest::newRow("run with new only, history off now") << RunOptions{true} << RunOptions{false, false, true};
        QTest::newRow("run without new only, new only on now") << RunOptions{} << RunOptions{true, true, false};
        QTest::newRow("run with the deeper search, off now") << RunOptions{false, true, true} << RunOptions{};
        QTest::newRow("run with both, history off now") << RunOptions{true, true, true} << RunOptions{false, false};
    }
    void continuedRunTakesItsJobsOptionsAndHistoryFromTheWindow()
    {
        QFETCH(RunOptions, run);
        QFETCH(RunOptions, window);
        WindowHarness harness;
        harness.WriteSettings(OptionSettings(window));
        MainWindow& w = harness.Start();
        HarvestJob job;
        job.newOnly = run.newOnly;
        job.deepSearch = run.deepSearch;
        w.RestoreSelection(job);
        QCOMPARE(OptionsShown(harness, RunOptions{run.newOnly, window.recordHistory, run.deepSearch}), QString());
    }
};

QTEST_MAIN(TestRunHistoryOptions)
#include "tst_run_history_options.moc"
