// A run while the service cannot be reached at all, new or continued: it ends at its first
// unanswered request as unreachable, records no pair as ended, and keeps its journal, so
// the next start offers to continue it exactly where it was.
#include "run_harness.h"
#include "run_selection.h"

#include "engine/journal/resumejob.h"
#include "engine/journal/runjournal.h"

#include <QTest>

using namespace lumio;
using namespace lumio::test;

namespace {

constexpr int kPairs = 3; // the three cities of 東京都 in the fixture, one category

std::vector<JournalPairRecord> PairsRecorded(const std::filesystem::path& output)
{
    const std::optional<RunJournal> journal = ReadJournal(output);
    return journal ? journal->done : std::vector<JournalPairRecord>{};
}

// The records as text, so that two lists compare in one step.
QStringList Described(const std::vector<JournalPairRecord>& records)
{
    QStringList lines;
    for (const JournalPairRecord& record : records)
        lines << QStringLiteral("pair %1: %2 bytes, %3 rows, checksum %4")
                     .arg(record.pairIndex)
                     .arg(record.csvBytes)
                     .arg(record.rows)
                     .arg(record.csvChecksum);
    return lines;
}

} // namespace

class TestRunUnreachable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unreachableServiceIsReported()
    {
        RunHarness run;
        MainWindow& w = run.Start(FakeService::RefusedOrigin());
        run.Tick({kHokkaido}, {kRamen});
        run.AnswerSaveAs(QStringLiteral("out.csv"));

        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());

        // Ended at its first unanswered request, the run can be continued once the service is back.
        QCOMPARE(run.MessageTexts(),
                 QStringList{QStringLiteral(
                     "サイトへのアクセスができませんでした。\r\nしばらく時間を置いてから再度実行してください。"
                     "\r\n続きは次回の起動時に再開できます。")});
        QCOMPARE(run.window.shell.messages.front().caption, QStringLiteral("エラー"));
        QVERIFY2(run.window.shell.messages.front().detailedText.contains(
                     QStringLiteral("応答のなかったリクエスト: トップページ 1、")),
                 qPrintable(run.window.shell.messages.front().detailedText));
        QCOMPARE(w.endRequest, RunEndRequest::None);
        QCOMPARE(w.found.load(), RunResult::ServiceUnreachable);
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void runWithoutAnyAnswerCanBeContinued_data()
    {
        QTest::addColumn<bool>("continued");
        QTest::newRow("a new run") << false;
        QTest::newRow("「はい」 to continue an interrupted run") << true;
    }
    void runWithoutAnyAnswerCanBeContinued()
    {
        QFETCH(bool, continued);
        RunHarness run;
        // A pause would show as time here instead of a wait: there must be none.
        run.instantPauses = true;
        run.ServePlaces();
        const Selection selection{0, {kTokyo}, {kRamen}, 0, false, false};
        const QString path = run.window.dir.filePath(QStringLiteral("down.csv"));
        const std::filesystem::path output = path.toStdString();
        std::vector<JournalPairRecord> before;
        if (continued) {
            run.Start();
            Select(run, selection);
            QVERIFY(RunAndCancelAt(run, QStringLiteral("down.csv"), kWaitOfThirdSearch));
            before = PairsRecorded(output);
            QCOMPARE(before.size(), std::size_t(2));
            run.window.shell.answers = {MsgAnswer::Yes};
        }
        const std::size_t messagesBefore = run.window.shell.messages.size();

        // The service is down: nothing listens where its hosts point.
        MainWindow& w = run.Start(FakeService::RefusedOrigin());
        if (!continued) {
            Select(run, selection);
            run.AnswerSaveAs(QStringLiteral("down.csv"));
            run.ClickStart();
        }
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(run.window.shell.messages.size(), messagesBefore + (continued ? 2 : 1)); // (the question)
        const MessageBoxRequest& message = run.window.shell.messages.back();
        QCOMPARE(
            message.text,
            QStringLiteral("サイトへのアクセスができませんでした。\r\nしばらく時間を置いてから再度実行してください。"
                           "\r\n続きは次回の起動時に再開できます。"));
        QCOMPARE(message.caption, QStringLiteral("エラー"));
        QVERIFY2(message.detailedText.contains(QStringLiteral("続きから再開できます: ")),
                 qPrintable(message.detailedText));
        QCOMPARE(w.endRequest, RunEndRequest::None);
        QCOMPARE(w.found.load(), RunResult::ServiceUnreachable);
        QCOMPARE(run.pausedMs.load(), 0L);
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
        // The journal stays with the pairs it had, and still fits the file.
        const std::optional<RunJournal> journal = ReadJournal(output);
        QVERIFY(journal);
        QCOMPARE(Described(journal->done), Described(before));
        QCOMPARE(QString::fromStdString(ResumeProblem(*journal)), QString());

        // As the message says, the next start offers the run where it was.
        const std::size_t messagesAfter = run.window.shell.messages.size();
        run.window.shell.answers = {MsgAnswer::No};
        run.Start();
        QCOMPARE(run.window.shell.messages.size(), messagesAfter + 1);
        QCOMPARE(run.window.shell.messages.back().text,
                 OfferText(path, static_cast<int>(before.size()), kPairs, before.empty() ? 0 : before.back().rows));
    }
};

QTEST_MAIN(TestRunUnreachable)
#include "tst_run_unreachable.moc"
