// The settings file: restoring the selection after start-up and saving it on close.
#include "window_harness.h"

#include "common/profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace lumio;
using namespace lumio::test;

namespace {

// Concatenates the digits of each selected node index, so nodes 0 and 4 give "04". An empty string
// means no node is selected.
QString SelectedNodes(const MainWindow& w)
{
    QString selected;
    for (int k = 0; k < w.NodeCount(); ++k) {
        if (w.Node(k)->isSelected())
            selected += QString::number(k);
    }
    return selected;
}

// Only nodes that have children are counted, so a leaf that reports itself expanded never shows up
// in the result.
QString ExpandedNodes(const MainWindow& w)
{
    QString expanded;
    for (int k = 0; k < w.NodeCount(); ++k) {
        if (w.Node(k)->childCount() > 0 && w.Node(k)->isExpanded())
            expanded += QString::number(k);
    }
    return expanded;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row describes one settings file and the controls expected after start-up. The tick
    // strings hold one '0' or '1' per row of the city list or the category tree. The rows show
    // that the current city row is the first ticked row, or row 0 when none is ticked.
    void restoresSelection_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("areaTicks");
        QTest::addColumn<bool>("allAreas");
        QTest::addColumn<int>("areaRow");
        QTest::addColumn<int>("sort");
        QTest::addColumn<bool>("opt1");
        QTest::addColumn<bool>("opt2");
        QTest::addColumn<QString>("nodeTicks");
        QTest::addColumn<bool>("allNodes");
        QTest::addColumn<QString>("selectedNodes");
        QTest::addColumn<QString>("expandedNodes");

        // With area 0 the city list has 47 rows, so the tick strings for that area are 47
        // characters long.
        const QString none47(47, QLatin1Char('0'));
        const QString all47(47, QLatin1Char('1'));
        // Without a file the defaults apply: area 0, nothing ticked, and node 0 selected.
        QTest::newRow("no settings file")
            << false << QByteArray() << 0 << none47 << false << 0 << 0 << false << false << "000000000" << false << "0"
            << "";
        // A missing SelArea ticks every row, so the select-all box is checked as well.
        QTest::newRow("SelArea missing: every area ticked")
            << true << QByteArray("[Config]\r\nSort=1\r\nOption1=1\r\nArea=0\r\nCategory=000000000\r\n") << 0 << all47
            << true << 0 << 1 << true << false << "000000000" << false << "0"
            << "";
        // SelArea "0010" ticks only row 2, which becomes the current row. Because Category is
        // missing, no node is selected at all.
        QTest::newRow("Category missing: no category ticked or selected")
            << true << QByteArray("[Config]\r\nSort=0\r\nOption1=0\r\nOption2=1\r\nArea=0\r\nSelArea=0010\r\n") << 0
            << (QStringLiteral("001") + QString(44, QLatin1Char('0'))) << false << 2 << 0 << false << true
            << "000000000" << false << ""
            << "";
        QTest::newRow("Area 13 with its first city ticked")
            << true << QByteArray("[Config]\r\nArea=13\r\nSelArea=100\r\nCategory=000000000\r\n") << 13 << "100"
            << false << 0 << 0 << false << false << "000000000" << false << "0"
            << "";
        QTest::newRow("short SelArea leaves the rest unticked")
            << true << QByteArray("[Config]\r\nArea=0\r\nSelArea=11\r\n") << 0
            << (QStringLiteral("11") + QString(45, QLatin1Char('0'))) << false << 0 << 0 << false << false
            << "000000000" << false << ""
            << "";
        // An order outside the list is the first one, whose request it sends anyway.
        QTest::newRow("Sort 7 selects the first order")
            << true << QByteArray("[Config]\r\nSort=7\r\nOption1=x\r\nOption2=x\r\nSelArea=0\r\n") << 0 << none47
            << false << 0 << 0 << false << false << "000000000" << false << ""
            << "";
        // A negative order falls back to the first order, just as an order past the end does.
        QTest::newRow("Sort -1 selects the first order")
            << true << QByteArray("[Config]\r\nSort=-1\r\nSelArea=0\r\n") << 0 << none47 << false << 0 << 0 << false
            << false << "000000000" << false << ""
            << "";
        // A short Category string is padded with zeros to nine characters. Its first ticked node
        // (4) is selected, and node 3 is expanded.
        QTest::newRow("small categories of an unticked middle: middle expanded")
            << true << QByteArray("[Config]\r\nSelArea=1\r\nCategory=000011\r\n") << 0
            << (QStringLiteral("1") + QString(46, QLatin1Char('0'))) << false << 0 << 0 << false << false << "000011000"
            << false << "4"
            << "3";
        QTest::newRow("every category ticked")
            << true << QByteArray("[Config]\r\nSelArea=0\r\nCategory=111111111\r\n") << 0 << none47 << false << 0 << 0
            << false << false << "111111111" << true << "0"
            << "";
        // Section and key names match in any case, and the [Service] section does not disturb the
        // selection.
        QTest::newRow("keys and section without regard to case, other sections kept")
            << true << QByteArray("[Service]\r\nWebHost=example.test\r\n[config]\r\nSORT=3\r\nselarea=01\r\n") << 0
            << (QStringLiteral("01") + QString(45, QLatin1Char('0'))) << false << 1 << 3 << false << false
            << "000000000" << false << ""
            << "";
        // Area 2 lists no cities: the tick string is empty, the select-all box is checked, and
        // there is no current row.
        QTest::newRow("prefecture without cities")
            << true << QByteArray("[Config]\r\nArea=2\r\nSelArea=1\r\n") << 2 << "" << true << -1 << 0 << false << false
            << "000000000" << false << ""
            << "";
    }

    // The file is written only for rows that ask for one. Start-up must report no error, even for
    // unreadable values such as Option1=x.
    void restoresSelection()
    {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, ini);
        QFETCH(int, area);
        QFETCH(QString, areaTicks);
        QFETCH(bool, allAreas);
        QFETCH(int, areaRow);
        QFETCH(int, sort);
        QFETCH(bool, opt1);
        QFETCH(bool, opt2);
        QFETCH(QString, nodeTicks);
        QFETCH(bool, allNodes);
        QFETCH(QString, selectedNodes);
        QFETCH(QString, expandedNodes);

        WindowHarness harness;
        if (fileExists)
            harness.WriteSettings(ini.toStdString());
        MainWindow& w = harness.Start();
        QVERIFY(harness.shell.errors.empty());
        QCOMPARE(w.cmbArea->currentIndex(), area);
        QCOMPARE(QString::fromStdString(AreaTicks(w)), areaTicks);
        QCOMPARE(w.chkArea->isChecked(), allAreas);
        QCOMPARE(w.lstArea->currentRow(), areaRow);
        QCOMPARE(w.cmbSort->currentIndex(), sort);
        QCOMPARE(w.payPayOnlyBox->isChecked(), opt1);
        QCOMPARE(w.uniqueRowsBox->isChecked(), opt2);
        QCOMPARE(QString::fromStdString(NodeTicks(w)), nodeTicks);
        QCOMPARE(w.chkItem->isChecked(), allNodes);
        QCOMPARE(SelectedNodes(w), selectedNodes);
        QCOMPARE(ExpandedNodes(w), expandedNodes);
    }

    // The expected text fixes the order of the keys in a new file. Ticking row 12 gives 12 zeros,
    // a one and 34 zeros, making 47 characters. Ticking node 3 yields 000111100, so nodes 4 to 6
    // are ticked along with it.
    void closingSavesANewFileInOrder()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        w.cmbSort->setCurrentIndex(2);
        QTest::mouseClick(w.payPayOnlyBox, Qt::LeftButton);
        QTest::mouseClick(w.uniqueRowsBox, Qt::LeftButton);
        harness.shell.optionsAnswer = RunOptions{true, false, true};
        QTest::mouseClick(w.btnOptions, Qt::LeftButton);
        ClickAreaBox(w, 12);
        ClickNodeBox(w, 3);
        QVERIFY(w.close());
        const std::string expected =
            "[Config]\nSort=2\nOption1=1\nOption2=1\nArea=0\nSelArea=" + std::string(12, '0') + "1"
            + std::string(34, '0')
            + "\nCategory=000111100\nOption3=1\nHistory=0\nOption4=1\nOption5=0\nOption6=0\nOption7=0\n";
        std::string text = harness.ReadSettings();
        // Carriage returns are dropped, so this compares keys, values and order rather than line
        // endings.
        std::erase(text, '\r');
        QCOMPARE(QString::fromStdString(text), QString::fromStdString(expected));
        QVERIFY(harness.shell.messages.empty());
    }

    // Area 13 is reached with a key press from index 12 rather than by setting the index directly.
    // The restored Category has index 7 ticked, which neither click names, so the tree's own tick
    // rules survive the save and the reload.
    void roundTripThroughTwoStarts()
    {
        WindowHarness harness;
        {
            MainWindow& w = harness.Start();
            w.cmbArea->setFocus();
            w.cmbArea->setCurrentIndex(12);
            QTest::keyClick(w.cmbArea, Qt::Key_Down); // 東京都
            ClickAreaBox(w, 2);
            ClickNodeBox(w, 5);
            ClickNodeBox(w, 8);
            w.cmbSort->setCurrentIndex(3);
            QTest::mouseClick(w.uniqueRowsBox, Qt::LeftButton);
            QVERIFY(w.close());
        }
        // The second start reads the file the first close wrote, and node 3 comes back expanded.
        MainWindow& again = harness.Start();
        QCOMPARE(again.cmbArea->currentIndex(), 13);
        QCOMPARE(AreaTicks(again), std::string("001"));
        QCOMPARE(again.lstArea->currentRow(), 2);
        QCOMPARE(NodeTicks(again), std::string("000001011"));
        QCOMPARE(again.cmbSort->currentIndex(), 3);
        QVERIFY(again.uniqueRowsBox->isChecked());
        QVERIFY(!again.payPayOnlyBox->isChecked());
        QVERIFY(again.Node(3)->isExpanded());
    }

    // The comment line, the [Service] section and its CRLF bytes must come through unchanged, and
    // the unknown key Extra must be kept. SelArea was absent, so it is written with all 47 rows
    // ticked, matching how it was restored.
    void savingKeepsOtherSectionsAndComments()
    {
        WindowHarness harness;
        harness.WriteSettings("; hosts of the services\r\n[Service]\r\nWebHost=example.test\r\n"
                              "PostalHost=postal.example.test:8443\r\n[Config]\r\nSort=1\r\nExtra=kept\r\n");
        MainWindow& w = harness.Start();
        QVERIFY(w.close());
        const std::filesystem::path file = harness.SettingsFile();
        const std::string text = harness.ReadSettings();
        QVERIFY(text.starts_with("; hosts of the services\r\n[Service]\r\nWebHost=example.test\r\n"
                                 "PostalHost=postal.example.test:8443\r\n[Config]\r\n"));
        QCOMPARE(ReadProfileString(file, "Config", "Extra", ""), std::string("kept"));
        QCOMPARE(ReadProfileString(file, "Config", "Sort", ""), std::string("1"));
        QCOMPARE(ReadProfileString(file, "Config", "SelArea", "-"),
                 std::string(47, '1')); // SelArea was missing: all ticked
    }

    // A directory at the path of the file makes the write fail. The close is then refused, the
    // window stays visible, and exactly one error names the file.
    void unwritableFileKeepsTheWindowOpen()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        // A folder where the file should be: refused whoever runs the test.
        std::filesystem::create_directory(harness.SettingsFile());
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(harness.shell.errors.size(), std::size_t(1));
        QVERIFY(harness.shell.errors.front().contains(QStringLiteral("lmp.ini")));
    }

    // Once the db folder is gone, closing still succeeds, the folder is not recreated, and nothing
    // is reported.
    void missingDbFolderWritesNothing()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        std::filesystem::remove_all(harness.ProgramDir() / "db");
        QVERIFY(w.close());
        QVERIFY(!std::filesystem::exists(harness.ProgramDir() / "db"));
        QVERIFY(harness.shell.errors.empty());
        QVERIFY(harness.shell.messages.empty());
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
