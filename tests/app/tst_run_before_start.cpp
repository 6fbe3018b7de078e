// What the window shows and offers before a start: the pairs the ticks make and the least
// time they take (counted without a request), the save dialog in the folder of the last
// run's file, and 「前回のレポート」 opening the last run's report page.
#include "event_timeout.h"
#include "run_harness.h"

#include "engine/journal/lastrun.h"
#include "engine/report/reportpage.h"
#include "engine/run/leasttime.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <numeric>

using namespace lumio;
using namespace lumio::test;

namespace {

// The middle categories ラーメン (ラーメン, つけ麺) and カフェ (three kinds) of the fixture.
constexpr int kNoodles = 0;
constexpr int kCafes = 3;

} // namespace

class TestRunBeforeStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The line follows the ticks as they change, and the run it announces waits exactly
    // that long in fixed waits (nothing found: no place page).
    void pairLineFollowsTheTicksAndMatchesTheRunsWaits()
    {
        RunHarness run;
        run.ServeNothing();
        MainWindow& w = run.Start();
        QCOMPARE(w.lblPairs->text(), QStringLiteral("組み合わせ 0"));
        QVERIFY(w.lblPairs->isVisible());

        run.Tick({kTokyo}, {kNoodles});
        QTRY_COMPARE(w.lblPairs->text(), QStringLiteral("組み合わせ 6・最低 1 分未満"));
        run.Tick({}, {kCafes});
        QTRY_COMPARE(w.lblPairs->text(), QStringLiteral("組み合わせ 15・最低 1 分未満"));
        QCOMPARE(w.lblPairs->geometry().right() + 1, 584);
        QVERIFY(w.lblPairs->toolTip().contains(QStringLiteral("約 1.3 秒")));
        QVERIFY(!w.lblPairs->geometry().intersects(w.lblOptions->geometry()));
        // Counted from the reference database alone.
        QCOMPARE(run.service.RequestCount(), std::size_t(0));

        run.AnswerSaveAs(QStringLiteral("nothing.csv"));
        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());
        const std::vector<int> waits = run.gate.Waits();
        QCOMPARE(std::accumulate(waits.begin(), waits.end(), std::int64_t{0}), LeastRunMs(15));
        QCOMPARE(LeastRunMs(15), std::int64_t{15 * 300 + 2 * 500});

        // Unticking comes back down; the 「エリア選択」 box ticks every area at once.
        run.Tick({}, {kNoodles});
        QTRY_COMPARE(w.lblPairs->text(), QStringLiteral("組み合わせ 9・最低 1 分未満"));
        w.chkArea->click();
        QTRY_COMPARE(w.lblPairs->text(), QStringLiteral("組み合わせ 12・最低 1 分未満"));
    }

    void pairLineStaysAwayDuringARun()
    {
        RunHarness run;
        run.StartHeldAtFirstPlace(QStringLiteral("held.csv"));
        MainWindow& held = run.window.Window();
        QVERIFY(!held.lblPairs->isVisible());
        QVERIFY(!held.btnLastReportPage->isVisible());
        run.window.shell.answers = {MsgAnswer::No};
        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());
        QVERIFY(held.lblPairs->isVisible());
        QCOMPARE(held.lblPairs->text(), QStringLiteral("組み合わせ 1・最低 1 分未満"));
    }

    void saveDialogOpensInTheFolderOfTheLastRunsFile_data()
    {
        QTest::addColumn<QString>("recorded"); // relative to the test folder; empty: no record
        QTest::addColumn<bool>("folderThere");
        QTest::newRow("no last run") << QString() << false;
        QTest::newRow("last run in a folder of its own") << QStringLiteral("一覧/前回.csv") << true;
        QTest::newRow("its folder has gone") << QStringLiteral("消えた/前回.csv") << false;
    }
    void saveDialogOpensInTheFolderOfTheLastRunsFile()
    {
        QFETCH(QString, recorded);
        QFETCH(bool, folderThere);
        RunHarness run;
        MainWindow& w = run.Start();
        const std::filesystem::path file = run.window.dir.filePath(recorded).toStdString();
        if (!recorded.isEmpty())
            QVERIFY(RecordLastRun(w.SettingsPath(), file));
        if (folderThere)
            std::filesystem::create_directory(file.parent_path());
        run.Tick({kHokkaido}, {kRamen});
        run.window.shell.saveAnswer.reset(); // the dialog is cancelled

        QTest::mouseClick(w.btnAction, Qt::LeftButton);

        QCOMPARE(run.window.shell.saveDialogs.size(), std::size_t(1));
        const SaveDialogRequest& dialog = run.window.shell.saveDialogs.front();
        QCOMPARE(dialog.folder, folderThere ? QString::fromStdString(file.parent_path().string()) : QString());
        QCOMPARE(dialog.fileName, QStringLiteral("Lumioマップ一覧.csv"));
        QVERIFY(!w.worker_);
    }

    // After a run that wrote its report page, the end message and the window both open it
    // (and the end message the file's folder) through the desktop; the next start still does.
    void reportAndFolderOpenThroughTheDesktop()
    {
        RunHarness run;
        run.ServePlaces();
        MainWindow& w = run.Start();
        QVERIFY(!w.btnLastReportPage->isEnabled());
        QCOMPARE(w.btnLastReportPage->text(), QStringLiteral("前回のレポート"));
        QVERIFY(w.btnOptions->geometry().right() < w.btnLastReportPage->x());
        QVERIFY(w.btnLastReportPage->geometry().right() < w.lblOptions->x());
        run.Tick({kHokkaido}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("places.csv"));
        const QString page = QString::fromStdString(ReportPagePathFor(path.toStdString()).string());
        const QString folder = run.window.dir.path();
        QStringList captions;
        run.window.shell.onMessage = [&](const MessageBoxRequest& request) {
            for (const MessageAction& action : request.actions) {
                captions << action.caption;
                action.run();
            }
        };
        run.window.shell.answers = {MsgAnswer::No};
        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(captions, (QStringList{QStringLiteral("レポートを開く"), QStringLiteral("フォルダーを開く")}));
        QCOMPARE(run.window.shell.opened, (std::vector<QString>{page, folder}));
        // The question itself is as it was, and so are its answers.
        QCOMPARE(run.MessageTexts(),
                 QStringList{QStringLiteral("情報の取得が完了しました。\n保存したファイルを開きますか？")});
        QVERIFY(run.window.shell.messages.front().detailedText.contains(QStringLiteral("レポート: ") + page));

        QVERIFY(w.btnLastReportPage->isEnabled());
        QTest::mouseClick(w.btnLastReportPage, Qt::LeftButton);
        QCOMPARE(run.window.shell.opened.back(), page);

        run.window.shell.onMessage = nullptr;
        MainWindow& next = run.Start();
        QVERIFY(next.btnLastReportPage->isEnabled());
        // A page that has gone since: the click opens nothing and the button goes grey.
        std::filesystem::remove(page.toStdString());
        const std::size_t openedBefore = run.window.shell.opened.size();
        QTest::mouseClick(next.btnLastReportPage, Qt::LeftButton);
        QCOMPARE(run.window.shell.opened.size(), openedBefore);
        QVERIFY(!next.btnLastReportPage->isEnabled());
    }
};

QTEST_MAIN(TestRunBeforeStart)
#include "tst_run_before_start.moc"
