// Whole runs through the window against the fake services: the start button's checks,
// the output file, the end of a run for every outcome, cancelling, closing during a run
// and the clear button.
#include "event_timeout.h"
#include "run_harness.h"

#include "common/codepage.h"
#include "engine/tmythread.h"
#include "tempdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

using namespace lumio;
using namespace lumio::test;

namespace {

constexpr char kIdleStates[] = "10111111111111";
constexpr char kRunStates[] = "01000000000000";
// Row of 北海道 in the prefecture list; node of the small category ラーメン.
constexpr int kHokkaido = 0;
constexpr int kTokyo = 12;
constexpr int kRamen = 1;
constexpr int kTsukemen = 2;
// Waits of a run: the home page, the search, then detail and postal code per place.
constexpr int kWaitBeforeFirstPlaceDetail = 2;

int CountLines(const std::string& bytes)
{
    return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

} // namespace

class TestRunControl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startChecksAreaThenCategory_data()
    {
        QTest::addColumn<QList<int>>("areas");
        QTest::addColumn<QList<int>>("nodes");
        QTest::addColumn<bool>("middleOnly");
        QTest::addColumn<QString>("message");
        const QString area = QStringLiteral("取得する地域を１つ以上選択してください。");
        const QString category = QStringLiteral("取得する業種を１つ以上選択してください。");
        QTest::newRow("nothing ticked") << QList<int>{} << QList<int>{} << false << area;
        QTest::newRow("category without area") << QList<int>{} << QList<int>{kRamen} << false << area;
        QTest::newRow("area without category") << QList<int>{kHokkaido} << QList<int>{} << false << category;
        QTest::newRow("only a middle category") << QList<int>{kHokkaido} << QList<int>{} << true << category;
    }
    void startChecksAreaThenCategory()
    {
        QFETCH(QList<int>, areas);
        QFETCH(QList<int>, nodes);
        QFETCH(bool, middleOnly);
        QFETCH(QString, message);
        RunHarness run;
        TFrmMain& w = run.Start();
        for (int row : areas)
            ClickAreaBox(w, row);
        w.TreeView->expandAll();
        for (int node : nodes)
            ClickNodeBox(w, node);
        if (middleOnly)
            w.SetNodeChecked(w.Node(0), true); // the middle category alone, its small ones unticked
        run.AnswerSaveAs(QStringLiteral("out.csv"));

        run.ClickStart();

        QCOMPARE(run.MessageTexts(), QStringList{message});
        QCOMPARE(run.window.shell.messages.front().caption, QStringLiteral("Error"));
        QVERIFY(run.window.shell.saveDialogs.empty());
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
        QVERIFY(!w.MyThread);
        QCOMPARE(run.service.RequestCount(), std::size_t(0));
    }

    void missingServiceHostStopsTheStart_data()
    {
        QTest::addColumn<QString>("key");
        for (const char* key : {"WebHost", "PlaceHost", "LocalSearchHost", "PostalHost"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void missingServiceHostStopsTheStart()
    {
        QFETCH(QString, key);
        RunHarness run;
        TFrmMain& w = run.Start(run.service.Origin(), key.toStdString());
        run.Tick({kHokkaido}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("out.csv"));
        WriteFileBytes(path.toStdString(), "kept");

        run.ClickStart();

        QCOMPARE(run.window.shell.messages.size(), std::size_t(1));
        QCOMPARE(run.window.shell.messages.front().caption, QStringLiteral("設定エラー"));
        QVERIFY2(run.window.shell.messages.front().text.contains(key), qPrintable(run.window.shell.messages.front().text));
        // The program folder of the test is writable: the file used is its db/lmp.ini.
        const QString settingsFile = QString::fromStdString((w.ProgramDir() / "db" / "lmp.ini").string());
        QVERIFY(run.window.shell.messages.front().text.contains(settingsFile));
        QVERIFY(run.window.shell.saveDialogs.empty());
        QCOMPARE(ReadFileBytes(path.toStdString()), std::string("kept"));
        QVERIFY(!w.MyThread);
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void saveDialogOffersTheDefaultName_data()
    {
        QTest::addColumn<int>("areaIndex");
        QTest::addColumn<QString>("offered");
        QTest::newRow("all prefectures") << 0 << "Lumioマップ一覧.csv";
        QTest::newRow("東京都") << 13 << "東京都_Lumioマップ一覧.csv";
    }
    void saveDialogOffersTheDefaultName()
    {
        QFETCH(int, areaIndex);
        QFETCH(QString, offered);
        RunHarness run;
        TFrmMain& w = run.Start();
        w.cmbArea->setCurrentIndex(areaIndex);
        w.cmbAreaClick();
        run.Tick({0}, {kRamen});
        run.window.shell.saveAnswer.reset(); // the user cancels the dialog

        run.ClickStart();

        QCOMPARE(run.window.shell.saveDialogs.size(), std::size_t(1));
        const SaveDialogRequest& dialog = run.window.shell.saveDialogs.front();
        QCOMPARE(dialog.fileName, offered);
        QCOMPARE(dialog.title, QStringLiteral("取得情報の保存先を指定してください"));
        QCOMPARE(dialog.filter, QStringLiteral("CSVファイル (*.csv)"));
        QCOMPARE(w.sSavePath, offered);
        QCOMPARE(w.sItemList, QStringLiteral("1,"));
        QVERIFY(run.window.shell.messages.empty());
        QVERIFY(!w.MyThread);
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void successfulRunAsksToOpenTheFile_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("Yes opens the file") << true;
        QTest::newRow("No leaves it") << false;
    }
    void successfulRunAsksToOpenTheFile()
    {
        QFETCH(bool, open);
        RunHarness run;
        run.ServePlaces();
        TFrmMain& w = run.Start();
        run.Tick({kHokkaido}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("places.csv"));
        run.gate.HoldAtWait(kWaitBeforeFirstPlaceDetail);
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));

        run.ClickStart();

        QVERIFY(run.gate.Holding());
        QCOMPARE(run.EnabledStates(), std::string(kRunStates));
        QVERIFY(QApplication::overrideCursor() != nullptr);
        QCOMPARE(w.iEndCode, 0);
        QCOMPARE(w.sItemList, QStringLiteral("1,"));
        QCOMPARE(w.lblStatus->text(), QStringLiteral("北海道札幌市 - ラーメン : 1/2件 取得中"));
        QCOMPARE(w.lblStatus->geometry().right() + 1, 584);
        QCOMPARE(w.prgBar->value(), 1);
        QCOMPARE(w.prgBar->maximum(), 1);

        run.window.shell.answers = {open ? MsgAnswer::Yes : MsgAnswer::No};
        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(run.window.shell.sounds, 1);
        QCOMPARE(run.window.shell.flashes, 1);
        QCOMPARE(run.window.shell.messages.size(), std::size_t(1));
        const MessageBoxRequest& question = run.window.shell.messages.front();
        QCOMPARE(question.text, QStringLiteral("情報の取得が完了しました。\n保存したファイルを開きますか？"));
        QCOMPARE(question.caption, QStringLiteral("処理確認"));
        QVERIFY(question.buttons == MsgButtons::YesNo);
        QVERIFY(question.defaultNo);
        // The run's account in the box's details; a complete run names no way to continue.
        QVERIFY2(question.detailedText.startsWith(QStringLiteral("出力ファイル: ") + path + QLatin1Char('\n')),
                 qPrintable(question.detailedText));
        QVERIFY(question.detailedText.contains(QStringLiteral("組み合わせ: 1/1\n")));
        QVERIFY(question.detailedText.contains(QStringLiteral("書き込んだ行: 2 行")));
        QVERIFY(!question.detailedText.contains(QStringLiteral("再開")));
        QCOMPARE(run.window.shell.opened, open ? std::vector<QString>{path} : std::vector<QString>{});
        QCOMPARE(CountLines(ReadFileBytes(path.toStdString())), 3); // header and two places
        QCOMPARE(run.gate.Waits(), (std::vector<int>{500, 300, 1000, 300, 1000, 300}));
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(w.lblStatus->text(), QString());
        QCOMPARE(w.prgBar->value(), 0);
        QVERIFY(!w.prgBar->isTextVisible());
    }

    void savedFileGoneWhenAskedToOpen()
    {
        RunHarness run;
        run.ServePlaces();
        run.Start();
        run.Tick({kHokkaido}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("places.csv"));
        run.gate.HoldAtWait(kWaitBeforeFirstPlaceDetail);
        run.ClickStart();
        run.window.shell.answers = {MsgAnswer::Yes};
        // The worker finishes writing, then the file goes before the question is answered.
        run.window.shell.onMessage = [path](const MessageBoxRequest&) { std::filesystem::remove(path.toStdString()); };
        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(run.MessageTexts(), (QStringList{QStringLiteral("情報の取得が完了しました。\n保存したファイルを開きますか？"),
                                                  QStringLiteral("該当するファイルが見つかりませんでした。")}));
        QCOMPARE(run.window.shell.messages.back().caption, QStringLiteral("Error"));
        QVERIFY(!run.window.shell.messages.back().topmost);
        QVERIFY(run.window.shell.opened.empty());
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void runWithNothingFoundSaysSo()
    {
        RunHarness run;
        run.ServeNothing();
        TFrmMain& w = run.Start();
        run.Tick({kHokkaido}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("empty.csv"));

        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(run.MessageTexts(), QStringList{QStringLiteral("該当する情報は見つかりませんでした。")});
        QCOMPARE(run.window.shell.messages.front().caption, QStringLiteral("検索終了"));
        QVERIFY2(run.window.shell.messages.front().detailedText.contains(QStringLiteral("見つかった店舗: 0 件")),
                 qPrintable(run.window.shell.messages.front().detailedText));
        QCOMPARE(run.window.shell.sounds, 0);
        QCOMPARE(w.iEndCode, 1);
        QCOMPARE(CountLines(ReadFileBytes(path.toStdString())), 1); // the header only
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void existingFileIsReplacedUnderTheCsvName()
    {
        RunHarness run;
        run.ServeNothing();
        TFrmMain& w = run.Start();
        run.Tick({kHokkaido}, {kRamen});
        run.AnswerSaveAs(QStringLiteral("list")); // typed without extension
        const std::string saved = run.window.dir.filePath(QStringLiteral("list.csv")).toStdString();
        WriteFileBytes(saved, "old contents that must not survive\r\n");

        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(w.sSavePath, QString::fromStdString(saved));
        const std::string bytes = ReadFileBytes(saved);
        QVERIFY(bytes.find("old contents") == std::string::npos);
        QCOMPARE(CountLines(bytes), 1);
        QVERIFY(!std::filesystem::exists(run.window.dir.filePath(QStringLiteral("list")).toStdString()));
    }

    void fileThatCannotBeRemovedStopsTheStart()
    {
        RunHarness run;
        run.ServeNothing();
        TFrmMain& w = run.Start();
        run.Tick({kHokkaido}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("held.csv"));
        std::filesystem::create_directories(path.toStdString() + "/inside");

        run.ClickStart();

        QCOMPARE(run.MessageTexts(),
                 QStringList{QStringLiteral("選択されたファイルが他のアプリケーションで使用中の為\n開くことができませんでした。")});
        QCOMPARE(run.window.shell.messages.front().caption, QStringLiteral("Error"));
        QVERIFY(std::filesystem::is_directory(path.toStdString() + "/inside"));
        QVERIFY(!w.MyThread);
        QCOMPARE(run.service.RequestCount(), std::size_t(0));
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void unreachableServiceIsReported()
    {
        RunHarness run;
        TFrmMain& w = run.Start(FakeService::RefusedOrigin());
        run.Tick({kHokkaido}, {kRamen});
        run.AnswerSaveAs(QStringLiteral("out.csv"));

        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(run.MessageTexts(), QStringList{QStringLiteral(
                                         "サイトへのアクセスができませんでした。\r\nしばらく時間を置いてから再度実行してください。")});
        QCOMPARE(run.window.shell.messages.front().caption, QStringLiteral("Error"));
        QVERIFY2(run.window.shell.messages.front().detailedText.contains(
                     QStringLiteral("応答のなかったリクエスト: トップページ 1、")),
                 qPrintable(run.window.shell.messages.front().detailedText));
        QCOMPARE(w.iEndCode, 9);
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void outputFileThatCannotBeCreatedIsReported()
    {
        RunHarness run;
        run.ServeNothing();
        run.Start();
        run.Tick({kHokkaido}, {kRamen});
        run.AnswerSaveAs(QStringLiteral("no-such-folder/out.csv"));

        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(run.window.shell.messages.size(), std::size_t(1));
        const MessageBoxRequest& message = run.window.shell.messages.front();
        QCOMPARE(message.caption, QStringLiteral("Error"));
        QVERIFY2(message.text.contains(QStringLiteral("out.csv")), qPrintable(message.text));
        QVERIFY2(message.detailedText.contains(QStringLiteral("組み合わせ: 0/0")), qPrintable(message.detailedText));
        // No journal could be kept beside a file that was never made: nothing to continue.
        QVERIFY2(!message.detailedText.contains(QStringLiteral("続きから再開できます")), qPrintable(message.detailedText));
        QCOMPARE(run.window.shell.sounds, 0);
        QCOMPARE(run.service.RequestCount(), std::size_t(0));
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void cancelAnsweredNoThenYes()
    {
        RunHarness run;
        run.ServePlaces();
        TFrmMain& w = run.Start();
        run.Tick({kHokkaido}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("out.csv"));
        run.gate.HoldAtWait(kWaitBeforeFirstPlaceDetail);
        run.ClickStart();

        run.window.shell.answers = {MsgAnswer::No};
        QTest::mouseClick(w.btnCancel, Qt::LeftButton);
        QCOMPARE(run.MessageTexts(), QStringList{QStringLiteral("取得処理を中断します。\nよろしいですか？")});
        QCOMPARE(run.window.shell.messages.back().caption, QStringLiteral("中断確認"));
        QCOMPARE(w.iEndCode, 0);
        QVERIFY(!w.MyThread->Terminated());

        run.window.shell.answers = {MsgAnswer::Yes};
        QTest::mouseClick(w.btnCancel, Qt::LeftButton);
        QCOMPARE(w.iEndCode, 2);
        QVERIFY(w.MyThread->Terminated());
        QCOMPARE(run.EnabledStates(), std::string(kRunStates));

        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());
        QCOMPARE(run.window.shell.messages.size(), std::size_t(2)); // no completion message
        QCOMPARE(run.window.shell.sounds, 0);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(CountLines(ReadFileBytes(path.toStdString())) <= 2);
    }

    void secondCancelWhileStopPendingWaitsForTheWorker()
    {
        RunHarness run;
        run.ServePlaces();
        TFrmMain& w = run.Start();
        run.Tick({kHokkaido}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("out.csv"));
        run.gate.HoldAtWait(kWaitBeforeFirstPlaceDetail);
        run.ClickStart();
        run.window.shell.answers = {MsgAnswer::Yes};
        QTest::mouseClick(w.btnCancel, Qt::LeftButton);
        QCOMPARE(w.iEndCode, 2);

        QTest::mouseClick(w.btnCancel, Qt::LeftButton);
        w.btnActionClick(); // a start while the old worker still runs

        QCOMPARE(run.window.shell.messages.size(), std::size_t(1)); // only the first question
        QCOMPARE(run.window.shell.saveDialogs.size(), std::size_t(1));
        QCOMPARE(run.EnabledStates(), std::string(kRunStates));
        QVERIFY(w.MyThread);
        QVERIFY(QFile::exists(path));

        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());
        QCOMPARE(run.window.shell.messages.size(), std::size_t(1));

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
        run.ServePlaces();
        TFrmMain& w = run.Start();
        run.Tick({kHokkaido}, {kRamen});
        run.AnswerSaveAs(QStringLiteral("out.csv"));
        run.gate.HoldAtWait(kWaitBeforeFirstPlaceDetail);
        run.ClickStart();
        const std::string settingsBefore = run.window.ReadSettings();

        run.window.shell.answers = {MsgAnswer::No};
        QVERIFY(!w.close());
        QCOMPARE(run.window.shell.messages.back().text, QStringLiteral("取得処理の実行中ですが終了しますか？"));
        QCOMPARE(run.window.shell.messages.back().caption, QStringLiteral("終了確認"));
        QCOMPARE(w.iEndCode, 0);
        QVERIFY(!w.MyThread->Terminated());

        run.window.shell.answers = {MsgAnswer::Yes};
        QVERIFY(!w.close());
        QCOMPARE(w.iEndCode, 6);
        QVERIFY(w.MyThread->Terminated());

        run.window.shell.answers = {MsgAnswer::Yes};
        QVERIFY(!w.close());
        QCOMPARE(w.iEndCode, 6);
        QVERIFY(w.isVisible());
        QCOMPARE(run.window.shell.endRequests, 0);
        QCOMPARE(run.window.ReadSettings(), settingsBefore);

        run.gate.Release();
        QTRY_COMPARE_WITH_TIMEOUT(run.window.shell.endRequests, 1, lumio::test::kEventTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!w.MyThread, lumio::test::kEventTimeoutMs);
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

    void clearButtonResetsTheSelection()
    {
        RunHarness run;
        TFrmMain& w = run.Start();
        w.TreeView->expandAll();
        ClickNodeBox(w, kRamen);
        w.cmbArea->setCurrentIndex(13);
        w.cmbAreaClick();
        ClickAreaBox(w, 1);
        w.cmbSort->setCurrentIndex(2);
        w.chkOpt1->setChecked(true);
        w.chkOpt2->setChecked(true);
        w.SetStatusText(QStringLiteral("前回の状態"));
        w.sSavePath = QStringLiteral("/kept/path.csv");

        run.window.shell.answers = {MsgAnswer::No};
        QTest::mouseClick(w.btnClear, Qt::LeftButton);
        QCOMPARE(run.window.shell.messages.back().text, QStringLiteral("設定した条件を初期化します。\nよろしいですか？"));
        QCOMPARE(run.window.shell.messages.back().caption, QStringLiteral("変更確認"));
        QCOMPARE(w.cmbSort->currentIndex(), 2);
        QCOMPARE(w.cmbArea->currentIndex(), 13);

        run.window.shell.answers = {MsgAnswer::Yes};
        QTest::mouseClick(w.btnClear, Qt::LeftButton);
        QCOMPARE(w.lblStatus->text(), QString());
        QCOMPARE(w.cmbSort->currentIndex(), 0);
        QVERIFY(!w.chkOpt1->isChecked());
        QVERIFY(!w.chkOpt2->isChecked());
        QVERIFY(!w.chkItem->isChecked());
        QVERIFY(!w.chkArea->isChecked());
        QCOMPARE(w.cmbArea->currentIndex(), 0);
        QCOMPARE(w.AreaCount(), 47);
        QCOMPARE(AreaTicks(w), std::string(47, '0'));
        QCOMPARE(NodeTicks(w), std::string(kFixtureNodeCount, '0'));
        for (int k = 0; k < w.NodeCount(); ++k)
            QVERIFY(!w.Node(k)->isExpanded());
        QCOMPARE(w.TreeView->currentItem(), w.Node(0));
        QCOMPARE(w.lstArea->currentRow(), 0);
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.lstArea));
        QCOMPARE(w.sSavePath, QStringLiteral("/kept/path.csv"));
    }
};

QTEST_MAIN(TestRunControl)
#include "tst_run_control.moc"
