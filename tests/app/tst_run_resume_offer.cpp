// The question at start-up about the last run the window started: asked with the file's
// name and folder, never again after No, and a run that cannot be continued told once,
// with the reason, instead of asked about. The journal and the file stay as they are.
#include "run_harness.h"
#include "run_selection.h"

#include "engine/journal/lastrun.h"
#include "engine/journal/resumejob.h"
#include "engine/journal/runjournal.h"
#include "tempdir.h"

#include <QTest>

using namespace lumio;
using namespace lumio::test;

Q_DECLARE_METATYPE(lumio::MsgAnswer)

class TestRunResumeOffer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUpThatDoesNotContinue_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("selectionRestored");
        QTest::addColumn<QString>("error");
        QTest::newRow("answered No") << "" << MsgAnswer::No << true << false << "";
        QTest::newRow("damaged journal") << "damage journal" << MsgAnswer::Yes << false << false
                                         << "が壊れているため、続きから再開できません。";
        QTest::newRow("output file gone")
            << "remove output" << MsgAnswer::Yes << false << false << "が見つからないため、続きから再開できません。";
        QTest::newRow("output file cut short") << "cut output" << MsgAnswer::Yes << false << false
                                               << "が途中経過の記録より短いため、続きから再開できません。";
        QTest::newRow("output file changed")
            << "change output" << MsgAnswer::Yes << false << false << "が途中経過の記録と一致しないため";
        QTest::newRow("output file gone while asked") << "remove output when asked" << MsgAnswer::Yes << true << true
                                                      << "が見つからないため、続きから再開できません。";
    }
    void startUpThatDoesNotContinue()
    {
        QFETCH(QString, change);
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, asked);
        QFETCH(bool, selectionRestored);
        QFETCH(QString, error);
        RunHarness run;
        run.ServePlaces();
        run.Start();
        Select(run, {0, {kTokyo}, {kRamen}, 1, false, true});
        const QString chosen = SelectionShown(run.window.Window());
        QVERIFY(RunAndCancelAt(run, QStringLiteral("stopped.csv"), kWaitOfThirdSearch));
        const QString outputName = run.window.dir.filePath(QStringLiteral("stopped.csv"));
        const std::string output = outputName.toStdString();
        const std::filesystem::path journal = JournalPathFor(output);
        if (change == QStringLiteral("damage journal"))
            WriteFileBytes(journal, "not a journal\n");
        else if (change == QStringLiteral("remove output"))
            std::filesystem::remove(output);
        else if (change == QStringLiteral("cut output"))
            std::filesystem::resize_file(output, 10);
        else if (change == QStringLiteral("change output"))
            WriteFileBytes(output, "X" + ReadFileBytes(output).substr(1));
        else if (change == QStringLiteral("remove output when asked"))
            run.window.shell.onMessage = [output](const MessageBoxRequest&) { std::filesystem::remove(output); };
        const std::string outputBytes = ReadFileBytes(output);
        const std::string journalBytes = ReadFileBytes(journal);
        const std::size_t messagesBefore = run.window.shell.messages.size();
        const std::size_t dialogsBefore = run.window.shell.saveDialogs.size();
        const std::size_t requestsBefore = run.service.RequestCount();

        run.window.shell.answers = {answer};
        MainWindow& w = run.Start();
        run.window.shell.onMessage = nullptr;

        QStringList shown;
        for (std::size_t k = messagesBefore; k < run.window.shell.messages.size(); ++k)
            shown << run.window.shell.messages[k].caption;
        QStringList expected;
        if (asked)
            expected << QStringLiteral("処理確認");
        if (!error.isEmpty())
            expected << QStringLiteral("エラー");
        QCOMPARE(shown, expected);
        if (asked) {
            // The question names the file and its folder.
            QCOMPARE(run.window.shell.messages[messagesBefore].text, OfferText(outputName, 2, 3, 2));
        }
        if (!error.isEmpty()) {
            const QString text = run.window.shell.messages.back().text;
            QVERIFY2(text.contains(error) && text.contains(QStringLiteral("stopped.csv")), qPrintable(text));
        }
        QCOMPARE(SelectionShown(w) == chosen, selectionRestored);
        QVERIFY(!w.worker_);
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
        QCOMPARE(run.window.shell.saveDialogs.size(), dialogsBefore);
        QCOMPARE(run.service.RequestCount(), requestsBefore);
        if (std::filesystem::exists(output))
            QCOMPARE(ReadFileBytes(output), outputBytes);
        else
            QVERIFY(change.startsWith(QStringLiteral("remove output")));
        QCOMPARE(ReadFileBytes(journal), journalBytes);

        // Told once: the next start asks nothing and says nothing. The journal is still
        // there; after No the runner's --resume can continue it.
        const std::size_t messagesAfter = run.window.shell.messages.size();
        run.window.shell.answers = {MsgAnswer::Yes};
        MainWindow& next = run.Start();
        QCOMPARE(run.window.shell.messages.size(), messagesAfter);
        QVERIFY(!next.worker_);
        QVERIFY(!std::filesystem::exists(LastRunRecordFor(next.SettingsPath())));
        QCOMPARE(ReadFileBytes(journal), journalBytes);
        if (change.isEmpty())
            QCOMPARE(QString::fromStdString(ResumeProblem(*ReadJournal(output))), QString());
    }

    void runThatEndedCompleteIsNotOffered()
    {
        RunHarness run;
        run.ServePlaces();
        run.Start();
        run.Tick({kTokyo}, {kRamen});
        run.AnswerSaveAs(QStringLiteral("complete.csv"));
        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());
        const std::size_t messagesBefore = run.window.shell.messages.size();

        run.window.shell.answers = {MsgAnswer::Yes};
        MainWindow& w = run.Start();

        QCOMPARE(run.window.shell.messages.size(), messagesBefore);
        QVERIFY(!w.worker_);
        // The account of the complete run named no way to continue it.
        const QString details = run.window.shell.messages.back().detailedText;
        QVERIFY2(details.contains(QStringLiteral("complete.csv")), qPrintable(details));
        QVERIFY2(!details.contains(QStringLiteral("続きから再開できます")), qPrintable(details));
    }
};

QTEST_MAIN(TestRunResumeOffer)
#include "tst_run_resume_offer.moc"
