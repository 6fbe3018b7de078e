// The category tree driven by mouse and keyboard: propagation, the "all categories"
// box, the space key, clicks beside the box, expand and collapse.
#include "window_harness.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace lumio;
using namespace lumio::test;

class TestCategoryTree : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildsNodesInDisplayOrder()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        const QStringList expected = {
            QStringLiteral(" ラーメン"),   QStringLiteral(" ラーメン"), QStringLiteral(" つけ麺"),
            QStringLiteral(" カフェ"),     QStringLiteral(" 喫茶店"),   QStringLiteral(" コーヒー専門店"),
            QStringLiteral(" 紅茶専門店"), QStringLiteral(" 和食"),     QStringLiteral(" 寿司")};
        QCOMPARE(w.NodeCount(), expected.size());
        QString levels;
        for (int k = 0; k < w.NodeCount(); ++k) {
            QCOMPARE(w.Node(k)->text(0), expected.at(k));
            levels += QString::number(MainWindow::NodeLevel(w.Node(k)));
        }
        // The middle id of ラーメン comes back after カフェ: a top-level node of its own.
        QCOMPARE(levels, QStringLiteral("011011101"));
        QCOMPARE(w.TreeView->topLevelItemCount(), 3);
        QCOMPARE(NodeTicks(w), std::string("000000000"));
    }

    void clicksPropagate_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<bool>("allBox");
        QTest::newRow("middle ticks its small ones") << QList<int>{3} << "000111100" << false;
        QTest::newRow("middle unticks them again") << QList<int>{3, 3} << "000000000" << false;
        QTest::newRow("small ones one by one, middle not yet") << QList<int>{4, 5} << "000011000" << false;
        QTest::newRow("last small one ticks the middle") << QList<int>{4, 5, 6} << "000111100" << false;
        QTest::newRow("one small unticked unticks only its middle") << QList<int>{3, 5} << "000010100" << false;
        QTest::newRow("every small ticked ticks the all box") << QList<int>{1, 2, 4, 5, 6, 8} << "111111111" << true;
        QTest::newRow("one unticked afterwards unticks the all box, nothing else")
            << QList<int>{0, 3, 7, 8} << "111111100" << false;
    }

    void clicksPropagate()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QString, ticks);
        QFETCH(bool, allBox);
        WindowHarness harness;
        MainWindow& w = harness.Start();
        for (int node : clicks)
            ClickNodeBox(w, node);
        QCOMPARE(QString::fromStdString(NodeTicks(w)), ticks);
        QCOMPARE(w.chkItem->isChecked(), allBox);
    }

    void allBoxTicksAndUnticksEveryNode()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        ClickNodeBox(w, 4);
        QTest::mouseClick(w.chkItem, Qt::LeftButton);
        QCOMPARE(NodeTicks(w), std::string("111111111"));
        QTest::mouseClick(w.chkItem, Qt::LeftButton);
        QCOMPARE(NodeTicks(w), std::string("000000000"));
        QVERIFY(!w.chkItem->isChecked());
    }

    void spaceKeyActsOnTheSelectedNodeOnly()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        w.TreeView->setFocus();
        // Node 1 is the small ラーメン under the middle ラーメン: same text, other node.
        w.TreeView->setCurrentItem(w.Node(1));
        QTest::keyClick(w.TreeView, Qt::Key_Space);
        QCOMPARE(NodeTicks(w), std::string("010000000"));
        w.TreeView->setCurrentItem(w.Node(2));
        QTest::keyClick(w.TreeView, Qt::Key_Space);
        QCOMPARE(NodeTicks(w), std::string("111000000"));
        w.TreeView->setCurrentItem(w.Node(1));
        QTest::keyClick(w.TreeView, Qt::Key_Space);
        QCOMPARE(NodeTicks(w), std::string("001000000"));
    }

    void otherKeysChangeNothing()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        w.TreeView->setFocus();
        w.TreeView->setCurrentItem(w.Node(3));
        for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Plus})
            QTest::keyClick(w.TreeView, key);
        QCOMPARE(NodeTicks(w), std::string("000000000"));
    }

    void clicksBesideTheBoxChangeNothing()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        QTreeWidget* tree = w.TreeView;
        const QModelIndex middle = tree->indexFromItem(w.Node(3));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, TextPoint(tree, middle));
        QCOMPARE(tree->currentItem(), w.Node(3)); // the click did land on the node
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(40, tree->viewport()->height() - 5));
        QCOMPARE(NodeTicks(w), std::string("000000000"));
    }

    void expandAndCollapseButtons()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        w.btnAction->setFocus();
        QTest::mouseClick(w.expandAllButton, Qt::LeftButton);
        for (int k : {0, 3, 7})
            QVERIFY(w.Node(k)->isExpanded());
        QCOMPARE(w.TreeView->currentItem(), w.Node(0));
        QCOMPARE(w.TreeView->itemAt(QPoint(30, 2)), w.Node(0));
        QVERIFY(w.TreeView->hasFocus());

        w.TreeView->setCurrentItem(w.Node(8));
        w.btnAction->setFocus();
        QTest::mouseClick(w.collapseAllButton, Qt::LeftButton);
        for (int k : {0, 3, 7})
            QVERIFY(!w.Node(k)->isExpanded());
        QCOMPARE(w.TreeView->currentItem(), w.Node(0));
        QVERIFY(w.TreeView->hasFocus());
    }
};

QTEST_MAIN(TestCategoryTree)
#include "tst_category_tree.moc"
