// The end of a run through the window: the question after a run that wrote rows (the
// sound, the flash, the account in the details, opening the file) and the notice after
// one that found nothing.
#include "run_harness.h"

#include "tempdir.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace lumio;
using namespace lumio::test;

class TestRunEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        MainWindow& w = run.Start();
        run.Tick({kHokkaido}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("places.csv"));
        run.gate.HoldAtWait(kWaitBeforeFirstPlaceDetail);
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));

        run.ClickStart();

        QVERIFY(run.gate.Holding());
        QCOMPARE(run.EnabledStates(), std::string(kRunStates));
        QVERIFY(QApplication::overrideCursor() != nullptr);
        QCOMPARE(w.endRequest, RunEndRequest::None);
        QCOMPARE(w.categoryIndexList, QStringLiteral("1,"));
        QCOMPARE(w.lblStatus->text(), QStringLiteral("北海道札幌市 - ラーメン : 1/2件 取得中"));
        QCOMPARE(w.lblStatus->geometry().right() + 1, 584);
        // The bar counts pairs ended: the first is still being searched.
        QCOMPARE(w.prgBar->value(), 0);
        QCOMPARE(w.prgBar->maximum(), 1);

        // While the end is told, the run no longer reads as under way and its pair counts.
        QString statusAtEnd = QStringLiteral("unseen");
        QString barAtEnd;
        run.window.shell.onMessage = [&](const MessageBoxRequest&) {
            statusAtEnd = w.lblStatus->text();
            barAtEnd = w.prgBar->text();
        };
        run.window.shell.answers = {open ? MsgAnswer::Yes : MsgAnswer::No};
        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(statusAtEnd, QString());
        QCOMPARE(barAtEnd, QStringLiteral("1/1"));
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
        // Yes opens the file; the buttons beside the question (not pressed here) open nothing.
        QCOMPARE(run.window.shell.opened, open ? std::vector<QString>{path} : std::vector<QString>{});
        QCOMPARE(question.actions.size(), std::size_t(2));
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
        const QString path = run.StartHeldAtFirstPlace(QStringLiteral("places.csv"));
        run.window.shell.answers = {MsgAnswer::Yes};
        // The worker finishes writing, then the file goes before the question is answered.
        run.window.shell.onMessage = [path](const MessageBoxRequest&) { std::filesystem::remove(path.toStdString()); };
        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(run.MessageTexts(),
                 (QStringList{QStringLiteral("情報の取得が完了しました。\n保存したファイルを開きますか？"),
                              QStringLiteral("該当するファイルが見つかりませんでした。")}));
        QCOMPARE(run.window.shell.messages.back().caption, QStringLiteral("エラー"));
        QVERIFY(!run.window.shell.messages.back().topmost);
        QVERIFY(run.window.shell.opened.empty());
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void runWithNothingFoundSaysSo()
    {
        RunHarness run;
        run.ServeNothing();
        MainWindow& w = run.Start();
        run.Tick({kHokkaido}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("empty.csv"));

        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(run.MessageTexts(), QStringList{QStringLiteral("該当する情報は見つかりませんでした。")});
        QCOMPARE(run.window.shell.messages.front().caption, QStringLiteral("検索終了"));
        QVERIFY2(run.window.shell.messages.front().detailedText.contains(QStringLiteral("見つかった店舗: 0 件")),
                 qPrintable(run.window.shell.messages.front().detailedText));
        QCOMPARE(run.window.shell.sounds, 0);
        QCOMPARE(w.endRequest, RunEndRequest::None);
        QCOMPARE(w.found.load(), RunResult::NothingFound);
        QCOMPARE(CountLines(ReadFileBytes(path.toStdString())), 1); // the header only
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }
};

QTEST_MAIN(TestRunEnd)
#include "tst_run_end.moc"
