// Stopping a run: the cancel button's question, a second click while the stop is under
// way, closing the window during a run, and the notice at the end of a cancelled run
// (the rows so far are kept; whether the next start can continue it; the account).
#include "event_timeout.h"
#include "run_harness.h"
#include "run_selection.h"

#include "engine/journal/runjournal.h"
#include "engine/run/harvestworker.h"
#include "tempdir.h"

#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace lumio;
using namespace lumio::test;

namespace {

// Waits of a run that reads every listing's page: the home page, then per pair the search
// and two places with their postal codes. This one is in the second pair.
constexpr int kWaitInSecondPair = 7;

} // namespace

class TestRunCancel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cancelAnsweredNoThenYes()
    {
        RunHarness run;
        const QString path = run.StartHeldAtFirstPlace(QStringLiteral("out.csv"));
        MainWindow& w = run.window.Window();

        run.window.shell.answers = {MsgAnswer::No};
        QTest::mouseClick(w.btnCancel, Qt::LeftButton);
        QCOMPARE(run.MessageTexts(), QStringList{QStringLiteral("取得処理を中断します。\nよろしいですか？")});
        QCOMPARE(run.window.shell.messages.back().caption, QStringLiteral("中断確認"));
        QCOMPARE(w.endRequest, RunEndRequest::None);
        QVERIFY(!w.worker_->Terminated());

        run.window.shell.answers = {MsgAnswer::Yes};
        QTest::mouseClick(w.btnCancel, Qt::LeftButton);
        QCOMPARE(w.endRequest, RunEndRequest::Stop);
        QVERIFY(w.worker_->Terminated());
        QCOMPARE(run.EnabledStates(), std::string(kRunStates));

        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());
        // No completion message: the notice that the run was stopped, then at once the
        // question whether to continue it (answered No here).
        QCOMPARE(run.window.shell.messages.size(), std::size_t(4));
        QCOMPARE(run.window.shell.messages[2].caption, QStringLiteral("中断"));
        QCOMPARE(run.window.shell.messages.back().caption, QStringLiteral("処理確認"));
        QCOMPARE(run.window.shell.sounds, 0);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(CountLines(ReadFileBytes(path.toStdString())) <= 2);
    }

    void secondCancelWhileStopPendingWaitsForTheWorker()
    {
        RunHarness run;
        const QString path = run.StartHeldAtFirstPlace(QStringLiteral("out.csv"));
        MainWindow& w = run.window.Window();
        run.window.shell.answers = {MsgAnswer::Yes};
        QTest::mouseClick(w.btnCancel, Qt::LeftButton);
        QCOMPARE(w.endRequest, RunEndRequest::Stop);

        QTest::mouseClick(w.btnCancel, Qt::LeftButton);
        w.StartClicked(); // a start while the old worker still runs

        QCOMPARE(run.window.shell.messages.size(), std::size_t(1)); // only the first question
        QCOMPARE(run.window.shell.saveDialogs.size(), std::size_t(1));
        QCOMPARE(run.EnabledStates(), std::string(kRunStates));
        QVERIFY(w.worker_);
        QVERIFY(QFile::exists(path));

        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());
        // The first question and, once the worker has stopped, the notice that it did and
        // the question whether to continue it.
        QCOMPARE(run.window.shell.messages.size(), std::size_t(3));
        QCOMPARE(run.window.shell.messages[1].caption, QStringLiteral("中断"));
        QCOMPARE(run.window.shell.messages.back().caption, QStringLiteral("処理確認"));

        // The window is free for the next run.
        run.window.shell.answers = {MsgAnswer::No};
        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());
        QCOMPARE(run.window.shell.saveDialogs.size(), std::size_t(2));
        QCOMPARE(run.window.shell.messages.back().caption, QStringLiteral("処理確認"));
    }

    void closingDuringARunEndsTheApplicationOnceTheWorkerStops()
    {
        RunHarness run;
        run.StartHeldAtFirstPlace(QStringLiteral("out.csv"));
        MainWindow& w = run.window.Window();
        const std::string settingsBefore = run.window.ReadSettings();

        run.window.shell.answers = {MsgAnswer::No};
        QVERIFY(!w.close());
        QCOMPARE(run.window.shell.messages.back().text, QStringLiteral("取得処理の実行中ですが終了しますか？"));
        QCOMPARE(run.window.shell.messages.back().caption, QStringLiteral("終了確認"));
        QCOMPARE(w.endRequest, RunEndRequest::None);
        QVERIFY(!w.worker_->Terminated());

        run.window.shell.answers = {MsgAnswer::Yes};
        QVERIFY(!w.close());
        QCOMPARE(w.endRequest, RunEndRequest::CloseStopSent);
        QVERIFY(w.worker_->Terminated());

        run.window.shell.answers = {MsgAnswer::Yes};
        QVERIFY(!w.close());
        QCOMPARE(w.endRequest, RunEndRequest::CloseStopSent);
        QVERIFY(w.isVisible());
        QCOMPARE(run.window.shell.endRequests, 0);
        QCOMPARE(run.window.ReadSettings(), settingsBefore);

        run.gate.Release();
        QTRY_COMPARE_WITH_TIMEOUT(run.window.shell.endRequests, 1, kEventTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!w.worker_, kEventTimeoutMs);
        QCOMPARE(run.window.shell.messages.size(), std::size_t(3)); // the three closing questions
        QCOMPARE(run.window.shell.sounds, 0);
        const std::string settingsAfter = run.window.ReadSettings();
        QVERIFY(settingsAfter.find("SelArea=1" + std::string(46, '0')) != std::string::npos);
        QVERIFY(settingsAfter.find("Category=010000000") != std::string::npos);
        QVERIFY(!w.btnCancel->isEnabled());
        QVERIFY(w.close()); // the application is ending: no further question
        QCOMPARE(run.window.shell.messages.size(), std::size_t(3));
        QCOMPARE(run.window.shell.endRequests, 1);
    }

    // Right after the notice the window asks what a start asks; the bar and the question
    // count the same pairs ended. Yes continues the run at once; No is "not now".
    void cancelAsksAtOnceToContinue_data()
    {
        QTest::addColumn<bool>("continueNow");
        QTest::newRow("はい: continued at once") << true;
        QTest::newRow("いいえ: asked again at the next start") << false;
    }
    void cancelAsksAtOnceToContinue()
    {
        QFETCH(bool, continueNow);
        RunHarness run;
        run.reuseFetched = false;
        run.ServePlaces();
        MainWindow& w = run.Start();
        Select(run, {0, {kTokyo}, {kRamen}, 0, false, false});
        const QString path = run.window.dir.filePath(QStringLiteral("stopped.csv"));
        int barAtNotice = -1;
        run.window.shell.onMessage = [&](const MessageBoxRequest& request) {
            if (request.caption == QStringLiteral("中断")) {
                barAtNotice = w.prgBar->value();
                run.window.shell.answers = {continueNow ? MsgAnswer::Yes : MsgAnswer::No};
            }
        };

        QVERIFY(RunAndCancelAt(run, QStringLiteral("stopped.csv"), kWaitInSecondPair));

        QVERIFY(run.window.shell.messages.size() >= 3);
        const MessageBoxRequest question = run.window.shell.messages[2];
        QCOMPARE(question.caption, QStringLiteral("処理確認"));
        QVERIFY2(question.text.startsWith(
                     QStringLiteral("前回の取得が途中で終了しています。\nstopped.csv（1/3 組み合わせ、2 行）")),
                 qPrintable(question.text));
        QVERIFY(question.text.endsWith(QStringLiteral("続きから再開しますか？")));
        QCOMPARE(barAtNotice, 1);
        QVERIFY(run.window.shell.saveDialogs.size() == 1);
        run.window.shell.onMessage = nullptr;

        if (continueNow) {
            // The run went on in the same file, to its end, without a save dialog.
            QVERIFY(run.WaitForRunEnd());
            QCOMPARE(run.window.shell.messages.back().text,
                     QStringLiteral("情報の取得が完了しました。\n保存したファイルを開きますか？"));
            QVERIFY(run.window.shell.messages.back().detailedText.contains(QStringLiteral("組み合わせ: 3/3（再開）")));
            QVERIFY(!std::filesystem::exists(JournalPathFor(path.toStdString())));
            return;
        }
        QCOMPARE(run.window.shell.messages.size(), std::size_t(3));
        QVERIFY(!w.worker_);
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
        // Not now: the next start asks again.
        run.window.shell.answers = {MsgAnswer::No};
        run.Start();
        QCOMPARE(run.window.shell.messages.size(), std::size_t(4));
        QCOMPARE(run.window.shell.messages.back().text, question.text);
    }

    void cancelledRunSaysWhatIsKept_data()
    {
        QTest::addColumn<bool>("journalWritable");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("accountLine");
        QTest::newRow("journal kept") << true
                                      << "取得を中断しました。ここまでの行は保存されています。\n"
                                         "続きは次回の起動時に再開できます。"
                                      << "続きから再開できます: ";
        // A folder where the journal would go: the run goes on without one.
        QTest::newRow("no journal could be kept") << false
                                                  << "取得を中断しました。ここまでの行は保存されています。\n"
                                                     "この取得は再開できません。"
                                                  << "この取得は再開できません。";
    }
    void cancelledRunSaysWhatIsKept()
    {
        QFETCH(bool, journalWritable);
        QFETCH(QString, text);
        QFETCH(QString, accountLine);
        RunHarness run;
        run.reuseFetched = false;
        run.ServePlaces();
        run.Start();
        Select(run, {0, {kTokyo}, {kRamen}, 0, false, false});
        const QString path = run.window.dir.filePath(QStringLiteral("stopped.csv"));
        const std::filesystem::path journal = JournalPathFor(path.toStdString());
        if (!journalWritable)
            std::filesystem::create_directory(journal);

        QVERIFY(RunAndCancelAt(run, QStringLiteral("stopped.csv"), kWaitInSecondPair));

        // The notice, then (when the run can go on) at once the question a start asks.
        QCOMPARE(run.MessageTexts().mid(0, 2),
                 (QStringList{QStringLiteral("取得処理を中断します。\nよろしいですか？"), text}));
        QCOMPARE(run.window.shell.messages.size(), std::size_t(journalWritable ? 3 : 2));
        const MessageBoxRequest notice = run.window.shell.messages[1];
        QCOMPARE(notice.caption, QStringLiteral("中断"));
        QVERIFY(notice.buttons == MsgButtons::Ok);
        QVERIFY(notice.icon == MsgIcon::Information);
        QCOMPARE(run.window.shell.sounds, 0);
        // The details are the run's account, and it agrees with the file.
        const int rows = CountLines(ReadFileBytes(path.toStdString())) - 1;
        QVERIFY(rows >= 2); // the first pair's two places
        QVERIFY2(notice.detailedText.startsWith(QStringLiteral("出力ファイル: ") + path + QLatin1Char('\n')),
                 qPrintable(notice.detailedText));
        QVERIFY2(notice.detailedText.contains(QStringLiteral("（ファイル全体 %1 行）").arg(rows)),
                 qPrintable(notice.detailedText));
        QVERIFY2(notice.detailedText.contains(accountLine), qPrintable(notice.detailedText));
        QCOMPARE(std::filesystem::is_regular_file(journal), journalWritable);
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));

        // As the message says: the next start offers to continue, or has nothing to offer.
        const std::size_t messagesBefore = run.window.shell.messages.size();
        run.window.shell.answers = {MsgAnswer::No};
        run.Start();
        QCOMPARE(run.window.shell.messages.size(), messagesBefore + (journalWritable ? 1 : 0));
        if (journalWritable)
            QCOMPARE(run.window.shell.messages.back().caption, QStringLiteral("処理確認"));
    }
};

QTEST_MAIN(TestRunCancel)
#include "tst_run_cancel.moc"
