// Continuing an interrupted run: the question at the next start, the run's selection back
// in the controls, the file completed as an uninterrupted run writes it, and the starts
// that do not continue.
#include "event_timeout.h"
#include "run_harness.h"
#include "run_selection.h"

#include "engine/runjournal.h"
#include "tempdir.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace lumio;
using namespace lumio::test;

namespace {

constexpr char kIdleStates[] = "10111111111111";
constexpr char kRunStates[] = "01000000000000";
// Row of 東京都 in the prefecture list (three cities in the fixture); small categories.
constexpr int kTokyo = 12;
constexpr int kRamen = 1;
constexpr int kTsukemen = 2;
// Waits of a run: the home page, then per pair the search and, per new place, its
// detail page and postal code. The search of the second pair, and the detail page of its
// first place:
constexpr int kWaitAfterSecondSearch = 6;
constexpr int kWaitInSecondPair = 7;

QString OfferText(const QString& fileName, int done, int total, int rows)
{
    return QStringLiteral("前回の取得が途中で終了しています。\n%1（%2/%3 組み合わせ、%4 行）\n続きから再開しますか？")
        .arg(fileName)
        .arg(done)
        .arg(total)
        .arg(rows);
}

std::filesystem::path PathOf(const QString& file)
{
    return std::filesystem::path(file.toStdString());
}

} // namespace

Q_DECLARE_METATYPE(lumio::MsgAnswer)

class TestRunResume : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void continuedRunEndsWithTheFileOfAnUninterruptedOne_data()
    {
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<int>("holdAt");
        QTest::addColumn<int>("pairsDone");
        QTest::addColumn<int>("pairsTotal");
        QTest::addColumn<int>("rowsDone");
        // Every search finds the same two places. A place's row that was half written
        // when the run stopped is cut off and written again.
        QTest::newRow("a prefecture, one category, stopped inside a place")
            << Selection{0, {kTokyo}, {kRamen}, 0, false, false} << kWaitInSecondPair << 1 << 3 << 2;
        QTest::newRow("two cities, two categories, order and PayPay, stopped after a search")
            << Selection{13, {0, 2}, {kRamen, kTsukemen}, 2, true, false} << kWaitAfterSecondSearch << 1 << 4 << 2;
    }
    void continuedRunEndsWithTheFileOfAnUninterruptedOne()
    {
        QFETCH(Selection, selection);
        QFETCH(int, holdAt);
        QFETCH(int, pairsDone);
        QFETCH(int, pairsTotal);
        QFETCH(int, rowsDone);
        RunHarness run;
        // Every search finds the same two places; the holds count the waits of each
        // listing's own page and postal lookup.
        run.reuseFetched = false;
        run.ServePlaces();
        run.Start();
        Select(run, selection);
        const QString chosen = SelectionShown(run.window.Window());
        const QString whole = run.AnswerSaveAs(QStringLiteral("whole.csv"));
        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());
        QVERIFY(RunAndCancelAt(run, QStringLiteral("resumed.csv"), holdAt));
        const QString resumed = run.window.dir.filePath(QStringLiteral("resumed.csv"));
        QVERIFY(std::filesystem::exists(JournalPathFor(PathOf(resumed))));
        const std::size_t messagesBefore = run.window.shell.messages.size();
        const std::size_t dialogsBefore = run.window.shell.saveDialogs.size();
        const std::size_t searchesBefore = run.service.RequestsTo("/proxy/search").size();

        // A fresh window whose saved selection is empty: held at the continued run's first wait.
        run.window.shell.answers = {MsgAnswer::Yes};
        run.gate.HoldAtWait(static_cast<int>(run.gate.Waits().size()));
        TFrmMain& w = run.Start();
        QTRY_VERIFY_WITH_TIMEOUT(run.gate.Holding(), kEventTimeoutMs);

        QCOMPARE(run.window.shell.messages.size(), messagesBefore + 1);
        const MessageBoxRequest& offer = run.window.shell.messages.back();
        QCOMPARE(offer.text, OfferText(QStringLiteral("resumed.csv"), pairsDone, pairsTotal, rowsDone));
        QCOMPARE(offer.caption, QStringLiteral("処理確認"));
        QVERIFY(offer.buttons == MsgButtons::YesNo);
        QVERIFY(offer.icon == MsgIcon::Question);
        QVERIFY(!offer.defaultNo);
        QCOMPARE(SelectionShown(w), chosen);
        QCOMPARE(w.sSavePath, resumed);
        QCOMPARE(run.EnabledStates(), std::string(kRunStates));
        // The bar starts where the interrupted run ended; the first pair has stepped it.
        QCOMPARE(w.prgBar->maximum(), pairsTotal);
        QCOMPARE(w.prgBar->value(), pairsDone + 1);

        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());
        QCOMPARE(run.window.shell.saveDialogs.size(), dialogsBefore);
        QCOMPARE(ReadFileBytes(resumed.toStdString()), ReadFileBytes(whole.toStdString()));
        QCOMPARE(run.service.RequestsTo("/proxy/search").size() - searchesBefore,
                 std::size_t(pairsTotal - pairsDone));
        QVERIFY(!std::filesystem::exists(JournalPathFor(PathOf(resumed))));
        const MessageBoxRequest& end = run.window.shell.messages.back();
        QCOMPARE(end.text, QStringLiteral("情報の取得が完了しました。\n保存したファイルを開きますか？"));
        QVERIFY2(end.detailedText.contains(QStringLiteral("組み合わせ: %1/%1（再開）").arg(pairsTotal)),
                 qPrintable(end.detailedText));
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void startUpThatDoesNotContinue_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("selectionRestored");
        QTest::addColumn<QString>("error");
        QTest::newRow("answered No") << "" << MsgAnswer::No << true << false << "";
        QTest::newRow("damaged journal") << "damage journal" << MsgAnswer::Yes << false << false << "";
        QTest::newRow("output file gone") << "remove output" << MsgAnswer::Yes << true << true
                                          << "が見つからないため、続きから再開できません。";
        QTest::newRow("output file cut short") << "cut output" << MsgAnswer::Yes << true << true
                                               << "が途中経過の記録より短いため、続きから再開できません。";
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
        QVERIFY(RunAndCancelAt(run, QStringLiteral("stopped.csv"), kWaitInSecondPair));
        const std::string output = run.window.dir.filePath(QStringLiteral("stopped.csv")).toStdString();
        const std::filesystem::path journal = JournalPathFor(output);
        if (change == QStringLiteral("damage journal"))
            WriteFileBytes(journal, "not a journal\n");
        else if (change == QStringLiteral("remove output"))
            std::filesystem::remove(output);
        else if (change == QStringLiteral("cut output"))
            std::filesystem::resize_file(output, 10);
        const bool outputThere = std::filesystem::exists(output);
        const std::string outputBytes = outputThere ? ReadFileBytes(output) : std::string();
        const std::string journalBytes = ReadFileBytes(journal);
        const std::size_t messagesBefore = run.window.shell.messages.size();
        const std::size_t dialogsBefore = run.window.shell.saveDialogs.size();
        const std::size_t requestsBefore = run.service.RequestCount();

        run.window.shell.answers = {answer};
        TFrmMain& w = run.Start();

        QStringList shown;
        for (std::size_t k = messagesBefore; k < run.window.shell.messages.size(); ++k)
            shown << run.window.shell.messages[k].caption;
        QStringList expected;
        if (asked)
            expected << QStringLiteral("処理確認");
        if (!error.isEmpty())
            expected << QStringLiteral("Error");
        QCOMPARE(shown, expected);
        if (!error.isEmpty()) {
            const QString text = run.window.shell.messages.back().text;
            QVERIFY2(text.contains(error) && text.contains(QStringLiteral("stopped.csv")), qPrintable(text));
        }
        QCOMPARE(SelectionShown(w) == chosen, selectionRestored);
        QVERIFY(!w.MyThread);
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
        QCOMPARE(run.window.shell.saveDialogs.size(), dialogsBefore);
        QCOMPARE(run.service.RequestCount(), requestsBefore);
        QCOMPARE(std::filesystem::exists(output), outputThere);
        if (outputThere)
            QCOMPARE(ReadFileBytes(output), outputBytes);
        QCOMPARE(ReadFileBytes(journal), journalBytes);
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
        TFrmMain& w = run.Start();

        QCOMPARE(run.window.shell.messages.size(), messagesBefore);
        QVERIFY(!w.MyThread);
        // The account of the complete run named no way to continue it.
        const QString details = run.window.shell.messages.back().detailedText;
        QVERIFY2(details.contains(QStringLiteral("complete.csv")), qPrintable(details));
        QVERIFY2(!details.contains(QStringLiteral("続きから再開できます")), qPrintable(details));
    }
};

QTEST_MAIN(TestRunResume)
#include "tst_run_resume.moc"
