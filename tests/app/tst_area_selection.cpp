// The area combo, the area list and the "all areas" box, driven by keys and clicks.
#include "event_timeout.h"
#include "window_harness.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

using namespace lumio;
using namespace lumio::test;

namespace {

// Picks entry `index` of cmbArea the way a user does with the keyboard.
void PickArea(MainWindow& w, int index)
{
    w.cmbArea->setFocus();
    if (index == 0) {
        QTest::keyClick(w.cmbArea, Qt::Key_Home);
        return;
    }
    w.cmbArea->setCurrentIndex(index - 1);
    QTest::keyClick(w.cmbArea, Qt::Key_Down);
}

QStringList Names(const QListWidget* list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

} // namespace

class TestAreaSelection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tokyoShowsItsCitiesAndBack()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        ClickAreaBox(w, 12);
        PickArea(w, 13);
        QCOMPARE(w.cmbArea->currentIndex(), 13);
        QCOMPARE(Names(w.lstArea),
                 (QStringList{QStringLiteral("千代田区"), QStringLiteral("中央区"), QStringLiteral("港区")}));
        QCOMPARE(AreaTicks(w), std::string("000"));
        QCOMPARE(w.lstArea->currentRow(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(w.lstArea),
                                  lumio::test::kEventTimeoutMs);

        ClickAreaBox(w, 1);
        PickArea(w, 0);
        QCOMPARE(w.lstArea->count(), 47);
        QCOMPARE(w.lstArea->item(0)->text(), QStringLiteral("北海道"));
        QCOMPARE(w.lstArea->item(46)->text(), QStringLiteral("沖縄県"));
        QCOMPARE(AreaTicks(w), std::string(47, '0'));
    }

    void prefectureWithoutCitiesGivesEmptyList()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        PickArea(w, 2);
        QCOMPARE(w.lstArea->count(), 0);
        QCOMPARE(w.lstArea->currentRow(), -1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.cmbArea));
        QTest::mouseClick(w.chkArea, Qt::LeftButton);
        QCOMPARE(w.lstArea->count(), 0);
        QVERIFY(harness.shell.errors.empty());
    }

    void allBoxFollowsTheList()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        QTest::mouseClick(w.chkArea, Qt::LeftButton);
        QCOMPARE(AreaTicks(w), std::string(47, '1'));

        ClickAreaBox(w, 5);
        std::string expected(47, '1');
        expected[5] = '0';
        QCOMPARE(AreaTicks(w), expected); // the box's own handler would have unticked all
        QVERIFY(!w.chkArea->isChecked());

        ClickAreaBox(w, 5);
        QCOMPARE(AreaTicks(w), std::string(47, '1'));
        QVERIFY(w.chkArea->isChecked());
    }

    void tickingTheLastCityTicksTheAllBox()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        PickArea(w, 13);
        ClickAreaBox(w, 0);
        ClickAreaBox(w, 2);
        QVERIFY(!w.chkArea->isChecked());
        ClickAreaBox(w, 1);
        QCOMPARE(AreaTicks(w), std::string("111"));
        QVERIFY(w.chkArea->isChecked());
    }

    void refillKeepsTheAllBoxUntilTheNextToggle()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        QTest::mouseClick(w.chkArea, Qt::LeftButton);
        PickArea(w, 13);
        QVERIFY(w.chkArea->isChecked());
        QCOMPARE(AreaTicks(w), std::string("000"));
        ClickAreaBox(w, 0);
        QCOMPARE(AreaTicks(w), std::string("100"));
        QVERIFY(!w.chkArea->isChecked());
    }

    void clickOnAnEntrysTextTicksNothing()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        const QModelIndex index = w.lstArea->model()->index(3, 0);
        QTest::mouseClick(w.lstArea->viewport(), Qt::LeftButton, {}, TextPoint(w.lstArea, index));
        QCOMPARE(w.lstArea->currentRow(), 3);
        QCOMPARE(AreaTicks(w), std::string(47, '0'));
    }
};

QTEST_MAIN(TestAreaSelection)
#include "tst_area_selection.moc"
