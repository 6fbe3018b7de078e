// The window's run options (新規のみ, 履歴を記録する): the line naming them under the
// buttons, the job they give a run, and their keys in the settings file (Option3, History).
// The dialog itself: tst_options_dialog.cpp.
#include "run_harness.h"

#include "common/profile.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace lumio;
using namespace lumio::test;

namespace {

QString Caption(bool newOnly, bool history)
{
    if (newOnly)
        return history ? QStringLiteral("オプション: 新規のみ・履歴を記録")
                       : QStringLiteral("オプション: 新規のみ・履歴を記録しない");
    return history ? QStringLiteral("オプション: 履歴を記録") : QStringLiteral("オプション: 履歴を記録しない");
}

// Settings whose [Config] holds the two options, nothing else of a selection.
std::string OptionSettings(bool newOnly, bool history)
{
    return std::string("[Config]\r\nOption3=") + (newOnly ? "1" : "0") + "\r\nHistory=" + (history ? "1" : "0")
         + "\r\n";
}

// The window shows the options everywhere it uses them: the line, the dialog's offer,
// the job of a run. Empty when so, else what differs.
QString OptionsShown(WindowHarness& harness, bool newOnly, bool history)
{
    MainWindow& w = harness.Window();
    QStringList problems;
    if (w.lblOptions->text() != Caption(newOnly, history))
        problems << QStringLiteral("line: ") + w.lblOptions->text();
    const HarvestJob job = w.BuildJob();
    if (job.newOnly != newOnly)
        problems << QStringLiteral("job.newOnly");
    const std::filesystem::path historyFile =
        history ? harness.ProgramDir() / "db" / "history.db" : std::filesystem::path{};
    if (job.historyFile != historyFile)
        problems << QStringLiteral("job.historyFile: ") + QString::fromStdString(job.historyFile.string());
    harness.shell.optionsAnswer.reset();
    harness.shell.optionsOffered.clear();
    QTest::mouseClick(w.btnOptions, Qt::LeftButton);
    if (harness.shell.optionsOffered.size() != 1)
        problems << QStringLiteral("dialog not offered once");
    else if (harness.shell.optionsOffered[0].newOnly != newOnly
             || harness.shell.optionsOffered[0].recordHistory != history)
        problems << QStringLiteral("dialog offered other options");
    return problems.join(QStringLiteral("; "));
}

} // namespace

class TestRunHistoryOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsGiveTheOptions_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("expectedNewOnly");
        QTest::addColumn<bool>("expectedHistory");
        QTest::newRow("no settings file: history on, every place") << QByteArray() << false << true;
        QTest::newRow("settings of an older version")
            << QByteArray("[Config]\r\nSort=1\r\nOption2=1\r\n") << false << true;
        QTest::newRow("new only") << QByteArray(OptionSettings(true, true).c_str()) << true << true;
        QTest::newRow("history off") << QByteArray(OptionSettings(false, false).c_str()) << false << false;
        QTest::newRow("new only, history off") << QByteArray(OptionSettings(true, false).c_str()) << true << false;
    }
    void settingsGiveTheOptions()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, expectedNewOnly);
        QFETCH(bool, expectedHistory);
        WindowHarness harness;
        if (!ini.isEmpty())
            harness.WriteSettings(ini.toStdString());
        harness.Start();
        QCOMPARE(OptionsShown(harness, expectedNewOnly, expectedHistory), QString());
    }

    void dialogAnswerIsShownUsedAndSaved_data()
    {
        QTest::addColumn<bool>("startNewOnly");
        QTest::addColumn<bool>("startHistory");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("answerNewOnly");
        QTest::addColumn<bool>("answerHistory");
        QTest::newRow("new only on") << false << true << true << true << true;
        QTest::newRow("history off") << false << true << true << false << false;
        QTest::newRow("new only without history") << false << true << true << true << false;
        QTest::newRow("both back to the defaults") << true << false << true << false << true;
        QTest::newRow("cancelled: nothing changes") << true << false << false << false << true;
    }
    void dialogAnswerIsShownUsedAndSaved()
    {
        QFETCH(bool, startNewOnly);
        QFETCH(bool, startHistory);
        QFETCH(bool, answered);
        QFETCH(bool, answerNewOnly);
        QFETCH(bool, answerHistory);
        const bool newOnly = answered ? answerNewOnly : startNewOnly;
        const bool history = answered ? answerHistory : startHistory;
        WindowHarness harness;
        harness.WriteSettings(OptionSettings(startNewOnly, startHistory));
        MainWindow& w = harness.Start();
        if (answered)
            harness.shell.optionsAnswer = RunOptions{answerNewOnly, answerHistory};
        QTest::mouseClick(w.btnOptions, Qt::LeftButton);
        QCOMPARE(harness.shell.optionsOffered.size(), std::size_t(1));
        QCOMPARE(harness.shell.optionsOffered[0].newOnly, startNewOnly);
        QCOMPARE(harness.shell.optionsOffered[0].recordHistory, startHistory);
        QCOMPARE(OptionsShown(harness, newOnly, history), QString());

        QVERIFY(w.close());
        QCOMPARE(ReadProfileString(harness.SettingsFile(), "Config", "Option3", "-"), std::string(newOnly ? "1" : "0"));
        QCOMPARE(ReadProfileString(harness.SettingsFile(), "Config", "History", "-"), std::string(history ? "1" : "0"));
        harness.Start();
        QCOMPARE(OptionsShown(harness, newOnly, history), QString());
    }

    void clearTurnsNewOnlyOffAndHistoryOn()
    {
        WindowHarness harness;
        harness.WriteSettings(OptionSettings(true, false));
        MainWindow& w = harness.Start();
        harness.shell.answers = {MsgAnswer::No};
        QTest::mouseClick(w.btnClear, Qt::LeftButton);
        QCOMPARE(OptionsShown(harness, true, false), QString());
        harness.shell.answers = {MsgAnswer::Yes};
        QTest::mouseClick(w.btnClear, Qt::LeftButton);
        QCOMPARE(OptionsShown(harness, false, true), QString());
    }

    void continuedRunTakesNewOnlyFromItsJobAndHistoryFromTheWindow_data()
    {
        QTest::addColumn<bool>("jobNewOnly");
        QTest::addColumn<bool>("windowNewOnly");
        QTest::addColumn<bool>("windowHistory");
        QTest::newRow("run with new only, history off now") << true << false << false;
        QTest::newRow("run without new only, new only on now") << false << true << true;
    }
    void continuedRunTakesNewOnlyFromItsJobAndHistoryFromTheWindow()
    {
        QFETCH(bool, jobNewOnly);
        QFETCH(bool, windowNewOnly);
        QFETCH(bool, windowHistory);
        WindowHarness harness;
        harness.WriteSettings(OptionSettings(windowNewOnly, windowHistory));
        MainWindow& w = harness.Start();
        HarvestJob job;
        job.newOnly = jobNewOnly;
        w.RestoreSelection(job);
        QCOMPARE(OptionsShown(harness, jobNewOnly, windowHistory), QString());
    }

    void runHasTheRowUnderTheButtonsForItsStatus()
    {
        RunHarness run;
        run.StartHeldAtFirstPlace(QStringLiteral("held.csv"));
        MainWindow& w = run.window.Window();
        QVERIFY(run.gate.Holding());
        QVERIFY(!w.btnOptions->isEnabled());
        QVERIFY(!w.btnOptions->isVisible());
        QVERIFY(!w.lblOptions->isVisible());
        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());
        QVERIFY(w.btnOptions->isEnabled());
        QVERIFY(w.btnOptions->isVisible());
        QVERIFY(w.lblOptions->isVisible());
        QCOMPARE(w.lblOptions->text(), Caption(false, true));
    }

    void optionsRowFitsUnderTheButtons_data()
    {
        QTest::addColumn<bool>("newOnly");
        QTest::addColumn<bool>("history");
        for (bool newOnly : {false, true})
            for (bool history : {false, true})
                QTest::newRow(qPrintable(Caption(newOnly, history))) << newOnly << history;
    }
    void optionsRowFitsUnderTheButtons()
    {
        QFETCH(bool, newOnly);
        QFETCH(bool, history);
        WindowHarness harness;
        harness.WriteSettings(OptionSettings(newOnly, history));
        MainWindow& w = harness.Start();
        QCOMPARE(w.btnOptions->text(), QStringLiteral("詳細オプション…"));
        QVERIFY2(w.btnOptions->sizeHint().width() <= w.btnOptions->width(),
                 qPrintable(QString::number(w.btnOptions->sizeHint().width())));
        QCOMPARE(w.lblOptions->size(), w.lblOptions->sizeHint());
        const QRect row(0, w.btnCancel->geometry().bottom() + 1, w.width(),
                        w.prgBar->y() - w.btnCancel->y() - w.btnCancel->height());
        for (const QWidget* control : std::initializer_list<const QWidget*>{w.btnOptions, w.lblOptions})
            QVERIFY2(row.contains(control->geometry()), qPrintable(control->objectName()));
        QVERIFY(w.btnOptions->geometry().right() < w.lblOptions->x());
    }
};

QTEST_MAIN(TestRunHistoryOptions)
#include "tst_run_history_options.moc"
