// Continuing an interrupted run: the question at the next start, the run's selection back
// in the controls, and the file completed as an uninterrupted run writes it (the starts
// that do not continue are in tst_run_resume_offer.cpp).
#include "event_timeout.h"
#include "run_harness.h"
#include "run_selection.h"

#include "engine/journal/runjournal.h"
#include "tempdir.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace lumio;
using namespace lumio::test;

namespace {

// Waits of a run: the home page, then per pair the search and, per new place, its
// detail page and postal code. The search of the second pair, and the detail page of its
// first place:
constexpr int kWaitAfterSecondSearch = 6;
constexpr int kWaitInSecondPair = 7;

std::filesystem::path PathOf(const QString& file)
{
    return std::filesystem::path(file.toStdString());
}

} // namespace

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
        MainWindow& w = run.Start();
        QTRY_VERIFY_WITH_TIMEOUT(run.gate.Holding(), kEventTimeoutMs);

        QCOMPARE(run.window.shell.messages.size(), messagesBefore + 1);
        const MessageBoxRequest& offer = run.window.shell.messages.back();
        QCOMPARE(offer.text, OfferText(resumed, pairsDone, pairsTotal, rowsDone));
        QCOMPARE(offer.caption, QStringLiteral("処理確認"));
        QVERIFY(offer.buttons == MsgButtons::YesNo);
        QVERIFY(offer.icon == MsgIcon::Question);
        QVERIFY(!offer.defaultNo);
        QCOMPARE(SelectionShown(w), chosen);
        QCOMPARE(w.outputPath, resumed);
        QCOMPARE(run.EnabledStates(), std::string(kRunStates));
        // The bar starts where the interrupted run ended; the first pair has stepped it.
        QCOMPARE(w.prgBar->maximum(), pairsTotal);
        QCOMPARE(w.prgBar->value(), pairsDone); // the pair under way has not ended

        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());
        QCOMPARE(run.window.shell.saveDialogs.size(), dialogsBefore);
        QCOMPARE(ReadFileBytes(resumed.toStdString()), ReadFileBytes(whole.toStdString()));
        QCOMPARE(run.service.RequestsTo("/proxy/search").size() - searchesBefore, std::size_t(pairsTotal - pairsDone));
        QVERIFY(!std::filesystem::exists(JournalPathFor(PathOf(resumed))));
        const MessageBoxRequest& end = run.window.shell.messages.back();
        QCOMPARE(end.text, QStringLiteral("情報の取得が完了しました。\n保存したファイルを開きますか？"));
        QVERIFY2(end.detailedText.contains(QStringLiteral("組み合わせ: %1/%1（再開）").arg(pairsTotal)),
                 qPrintable(end.detailedText));
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }
};

QTEST_MAIN(TestRunResume)
#include "tst_run_resume.moc"
