// The start button before a run: its checks of the selection and the [Service] hosts,
// the save dialog it opens, and the clear button. (The end of a run, the output file,
// cancelling and closing, and an unreachable service have test files of their own.)
#include "run_harness.h"

#include "tempdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace lumio;
using namespace lumio::test;

class TestRunControl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The area check runs before the category check: a category ticked without an area still gets
    // the area message. A middle category ticked alone, with none of its small categories, counts
    // as no category.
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
        MainWindow& w = run.Start();
        for (int row : areas)
            ClickAreaBox(w, row);
        // The tree is expanded first so that child nodes are shown when their boxes are clicked.
        w.TreeView->expandAll();
        for (int node : nodes)
            ClickNodeBox(w, node);
        if (middleOnly)
            w.SetNodeChecked(w.Node(0), true); // the middle category alone, its small ones unticked
        // A save answer is prepared, so an empty saveDialogs list proves the checks stopped the
        // start before any dialog was opened.
        run.AnswerSaveAs(QStringLiteral("out.csv"));

        run.ClickStart();

        // Exactly one message appears: a failed area check does not go on to the category check.
        QCOMPARE(run.MessageTexts(), QStringList{message});
        QCOMPARE(run.window.shell.messages.front().caption, QStringLiteral("エラー"));
        QVERIFY(run.window.shell.saveDialogs.empty());
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
        QVERIFY(!w.worker_);
        // A refused start sends no request to the service.
        QCOMPARE(run.service.RequestCount(), std::size_t(0));
    }

    // Each row names one key of the [Service] hosts.
    void missingServiceHostStopsTheStart_data()
    {
        QTest::addColumn<QString>("key");
        for (const char* key : {"WebHost", "PlaceHost", "LocalSearchHost", "PostalHost"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }

    // The row's key is passed to Start along with the service origin. The start must then fail
    // with a 設定エラー message that names that key and the settings file.
    void missingServiceHostStopsTheStart()
    {
        QFETCH(QString, key);
        RunHarness run;
        MainWindow& w = run.Start(run.service.Origin(), key.toStdString());
        run.Tick({kHokkaido}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("out.csv"));
        // "kept" lets the test prove that the refused start neither truncated nor rewrote the
        // chosen file.
        WriteFileBytes(path.toStdString(), "kept");

        run.ClickStart();

        QCOMPARE(run.window.shell.messages.size(), std::size_t(1));
        QCOMPARE(run.window.shell.messages.front().caption, QStringLiteral("設定エラー"));
        QVERIFY2(run.window.shell.messages.front().text.contains(key),
                 qPrintable(run.window.shell.messages.front().text));
        // The program folder of the test is writable: the file used is its db/lmp.ini.
        const QString settingsFile = QString::fromStdString((w.ProgramDir() / "db" / "lmp.ini").string());
        QVERIFY(run.window.shell.messages.front().text.contains(settingsFile));
        QVERIFY(run.window.shell.saveDialogs.empty());
        QCOMPARE(ReadFileBytes(path.toStdString()), std::string("kept"));
        QVERIFY(!w.worker_);
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    // Index 0 (all prefectures) offers the plain name; index 13 offers the prefecture's name plus
    // an underscore in front of it.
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
        MainWindow& w = run.Start();
        // setting the index alone is not relied on; the test calls the combo box handler itself.
        w.cmbArea->setCurrentIndex(areaIndex);
        w.cmbAreaClick();
        run.Tick({0}, {kRamen});
        // A reset answer stands for a cancelled dialog: no message follows, no worker starts and
        // the window stays idle.
        run.window.shell.saveAnswer.reset(); // the user cancels the dialog

        run.ClickStart();

        QCOMPARE(run.window.shell.saveDialogs.size(), std::size_t(1));
        const SaveDialogRequest& dialog = run.window.shell.saveDialogs.front();
        QCOMPARE(dialog.fileName, offered);
        QCOMPARE(dialog.title, QStringLiteral("取得情報の保存先を指定してください"));
        QCOMPARE(dialog.filter, QStringLiteral("CSVファイル (*.csv)"));
        // The offered name is kept in outputPath even after the cancel. A single ticked category
        // gives its index followed by a comma.
        QCOMPARE(w.outputPath, offered);
        QCOMPARE(w.categoryIndexList, QStringLiteral("1,"));
        QVERIFY(run.window.shell.messages.empty());
        QVERIFY(!w.worker_);
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void clearButtonResetsTheSelection()
    {
        RunHarness run;
        MainWindow& w = run.Start();
        w.TreeView->expandAll();
        ClickNodeBox(w, kRamen);
        w.cmbArea->setCurrentIndex(13);
        w.cmbAreaClick();
        ClickAreaBox(w, 1);
        w.cmbSort->setCurrentIndex(2);
        w.payPayOnlyBox->setChecked(true);
        w.uniqueRowsBox->setChecked(true);
        w.SetStatusText(QStringLiteral("前回の状態"));
        w.outputPath = QStringLiteral("/kept/path.csv");

        // Answering No must leave every setting as it was.
        run.window.shell.answers = {MsgAnswer::No};
        QTest::mouseClick(w.btnClear, Qt::LeftButton);
        QCOMPARE(run.window.shell.messages.back().text,
                 QStringLiteral("設定した条件を初期化します。\nよろしいですか？"));
        QCOMPARE(run.window.shell.messages.back().caption, QStringLiteral("変更確認"));
        QCOMPARE(w.cmbSort->currentIndex(), 2);
        QCOMPARE(w.cmbArea->currentIndex(), 13);

        run.window.shell.answers = {MsgAnswer::Yes};
        QTest::mouseClick(w.btnClear, Qt::LeftButton);
        QCOMPARE(w.lblStatus->text(), QString());
        QCOMPARE(w.cmbSort->currentIndex(), 0);
        QVERIFY(!w.payPayOnlyBox->isChecked());
        QVERIFY(!w.uniqueRowsBox->isChecked());
        QVERIFY(!w.chkItem->isChecked());
        QVERIFY(!w.chkArea->isChecked());
        QCOMPARE(w.cmbArea->currentIndex(), 0);
        // Clearing returns the area combo to index 0, and the list to all 47 prefectures with none
        // ticked.
        QCOMPARE(w.AreaCount(), 47);
        QCOMPARE(AreaTicks(w), std::string(47, '0'));
        QCOMPARE(NodeTicks(w), std::string(kFixtureNodeCount, '0'));
        for (int k = 0; k < w.NodeCount(); ++k)
            QVERIFY(!w.Node(k)->isExpanded());
        // After clearing, the first node is current, the first area row is current and focus is on
        // the area list.
        QCOMPARE(w.TreeView->currentItem(), w.Node(0));
        QCOMPARE(w.lstArea->currentRow(), 0);
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.lstArea));
        // The output path is not part of what clearing resets.
        QCOMPARE(w.outputPath, QStringLiteral("/kept/path.csv"));
    }
};

// QTEST_MAIN creates a full QApplication, which the window's widgets need.
QTEST_MAIN(TestRunControl)
#include "tst_run_control.moc"
