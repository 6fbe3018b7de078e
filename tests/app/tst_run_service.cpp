// The window while the service lets a run down: the countdown of an outage pause and a
// cancel during it, an outage that outlasts its budget, and the page-layout warning.
#include "event_timeout.h"
#include "run_harness.h"

#include "engine/journal/runjournal.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace lumio;
using namespace lumio::test;

namespace {

// The home page answers, every search after it says the service is unavailable.
void ServeOutageAfterHomePage(RunHarness& run)
{
    run.service.Serve("/", FakeReply::Text(Fixture("home.html")));
    run.service.Serve("/proxy/search", FakeReply::Html(503, "<html>maintenance</html>"));
}

QColor StatusColour(const MainWindow& w)
{
    return w.lblStatus->palette().color(QPalette::WindowText);
}

} // namespace

class TestRunService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pauseCountsDownAndCancelEndsIt()
    {
        RunHarness run; // the pauses last as in production
        ServeOutageAfterHomePage(run);
        MainWindow& w = run.Start();
        run.Tick({kTokyo}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("paused.csv"));
        QTest::mouseClick(w.btnAction, Qt::LeftButton); // nothing holds the worker: it pauses

        const QRegularExpression countdown(QStringLiteral("^接続できません。\\d+ 秒後に再試行します（1 回目）$"));
        QTRY_VERIFY_WITH_TIMEOUT(countdown.match(w.lblStatus->text()).hasMatch(), kEventTimeoutMs);
        QCOMPARE(w.lblStatus->geometry().right() + 1, 584);
        run.window.shell.answers = {MsgAnswer::Yes};
        QTest::mouseClick(w.btnCancel, Qt::LeftButton);
        QVERIFY(run.WaitForRunEnd());

        // Cancelled: the run can be continued, and the window says so and asks at once
        // whether to (answered No here).
        QCOMPARE(run.MessageTexts().mid(0, 2),
                 (QStringList{QStringLiteral("取得処理を中断します。\nよろしいですか？"),
                              QStringLiteral("取得を中断しました。ここまでの行は保存されています。\n"
                                             "続きは次回の起動時に再開できます。")}));
        QCOMPARE(run.window.shell.messages.size(), std::size_t(3));
        QCOMPARE(run.window.shell.messages.back().caption, QStringLiteral("処理確認"));
        QVERIFY(std::filesystem::exists(JournalPathFor(path.toStdString())));
        QCOMPARE(w.lblStatus->text(), QString());
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void outageOutlastingItsBudgetStopsTheRunForTheNextStart()
    {
        RunHarness run;
        run.outageMinutes = 1;
        run.instantPauses = true;
        ServeOutageAfterHomePage(run);
        MainWindow& w = run.Start();
        run.Tick({kTokyo}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("outage.csv"));
        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(run.pausedMs.load(), 60L * 1000);
        QCOMPARE(w.endRequest, RunEndRequest::None);
        QCOMPARE(w.found.load(), RunResult::ServiceUnreachable);
        QCOMPARE(run.window.shell.messages.size(), std::size_t(1));
        const MessageBoxRequest& message = run.window.shell.messages.front();
        QCOMPARE(
            message.text,
            QStringLiteral("サイトへのアクセスができませんでした。\r\nしばらく時間を置いてから再度実行してください。"
                           "\r\n続きは次回の起動時に再開できます。"));
        QCOMPARE(message.caption, QStringLiteral("エラー"));
        QVERIFY(message.buttons == MsgButtons::Ok);
        QVERIFY2(message.detailedText.contains(QStringLiteral("接続待ちの時間: 60 秒")),
                 qPrintable(message.detailedText));
        QVERIFY2(message.detailedText.contains(QStringLiteral("続きから再開できます: lumiomap を起動し直すと")),
                 qPrintable(message.detailedText));
        QVERIFY(std::filesystem::exists(JournalPathFor(path.toStdString())));

        // As the message says, the next start offers to continue.
        run.window.shell.answers = {MsgAnswer::No};
        run.Start();
        QCOMPARE(run.window.shell.messages.size(), std::size_t(2));
        QVERIFY(run.window.shell.messages.back().text.startsWith(
            QStringLiteral("前回の取得が途中で終了しています。\noutage.csv（0/3 組み合わせ、0 行）")));
    }

    void pageLayoutWarningShowsInRedUntilTheNextStatus()
    {
        RunHarness run;
        // Every search lists the same two places: each listing is to read its page.
        run.reuseFetched = false;
        run.service.Serve("/", FakeReply::Text(Fixture("home.html")));
        run.service.Serve("/proxy/search", FakeReply::Text(Fixture("search_two.json")));
        // Place pages without a name (nor an address, so no postal query).
        run.service.ServePrefix("/v3/place/", FakeReply::Text("<html><body></body></html>"));
        MainWindow& w = run.Start();
        run.Tick({kTokyo}, {kRamen, kTsukemen});
        run.AnswerSaveAs(QStringLiteral("nameless.csv"));
        // Waits: the home page, then a search and two place pages per pair. The tenth
        // nameless page is the last of the fifth pair; the sixth pair's search follows.
        constexpr int kSixthSearch = 1 + 5 * 3;
        run.gate.HoldAtWait(kSixthSearch);
        run.ClickStart();
        QVERIFY(run.gate.Holding());

        QCOMPARE(w.lblStatus->text(), QStringLiteral("店舗ページから店舗名を読み取れません（10 件連続）。"
                                                     "地図サービスのページ形式が変わった可能性があります。"));
        QCOMPARE(StatusColour(w), QColor(Qt::red));

        run.gate.HoldAtWait(kSixthSearch + 1); // the sixth pair's first place page
        QTRY_VERIFY_WITH_TIMEOUT(run.gate.Waits().size() == std::size_t(kSixthSearch + 2) && run.gate.Holding(),
                                 kEventTimeoutMs);
        QVERIFY2(w.lblStatus->text().endsWith(QStringLiteral(" : 1/2件 取得中")), qPrintable(w.lblStatus->text()));
        QCOMPARE(StatusColour(w), QApplication::palette().color(QPalette::WindowText));

        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());
        const QString details = run.window.shell.messages.back().detailedText;
        QVERIFY2(details.contains(QStringLiteral("警告: 店舗ページから店舗名を読み取れないことが続きました。")),
                 qPrintable(details));
    }
};

QTEST_MAIN(TestRunService)
#include "tst_run_service.moc"
