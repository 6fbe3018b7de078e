// The output file's offered name, the ".csv" rule and the estimate of the time left.
#include "app/savefilename.h"
#include "engine/run/remainingtime.h"

#include <QTest>

using namespace lumio;

// Each test slot here is paired with a _data slot of the same name plus the suffix: QtTest runs
// the slot once per newRow, and QFETCH reads each column by the name and type given to addColumn,
// so those names and types must match exactly.
class TestRunTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // As the rows show, the path is kept only when its last component already ends in ".csv" in
    // any letter case; any other ending gets ".csv" appended, so "/d/list." becomes "/d/list..csv"
    // and a ".csv" inside a folder name does not count.
    void csvExtensionRule_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "/d/list"
                                      << "/d/list.csv";
        QTest::newRow("csv") << "/d/list.csv"
                             << "/d/list.csv";
        QTest::newRow("mixed case") << "/d/list.Csv"
                                    << "/d/list.Csv";
        QTest::newRow("upper case") << "/d/list.CSV"
                                    << "/d/list.CSV";
        QTest::newRow("other extension") << "/d/list.txt"
                                         << "/d/list.txt.csv";
        QTest::newRow("csv not last") << "/d/list.csv.bak"
                                      << "/d/list.csv.bak.csv";
        QTest::newRow("dotted folder") << "/d/v1.csv/list"
                                       << "/d/v1.csv/list.csv";
        QTest::newRow("ends with a dot") << "/d/list."
                                         << "/d/list..csv";
        QTest::newRow("csv without dot") << "/d/listcsv"
                                         << "/d/listcsv.csv";
    }
    void csvExtensionRule()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        QCOMPARE(WithCsvExtension(chosen), saved);
    }

    // Index 0 and index -1 both give the bare name; any other index puts the area text and an
    // underscore in front, as 13 with "東京都" gives "東京都_Lumioマップ一覧.csv".
    void defaultName_data()
    {
        QTest::addColumn<int>("areaIndex");
        QTest::addColumn<QString>("areaText");
        QTest::addColumn<QString>("name");
        QTest::newRow("all prefectures") << 0 << "（全都道府県）"
                                         << "Lumioマップ一覧.csv";
        QTest::newRow("東京都") << 13 << "東京都"
                                << "東京都_Lumioマップ一覧.csv";
        QTest::newRow("no selection") << -1 << ""
                                      << "Lumioマップ一覧.csv";
    }
    void defaultName()
    {
        QFETCH(int, areaIndex);
        QFETCH(QString, areaText);
        QFETCH(QString, name);
        QCOMPARE(DefaultSaveFileName(areaIndex, areaText), name);
    }

    // The rows fit an estimate of elapsed time per finished pair times the pairs left, with
    // minutes rounded up: 30000 ms over 3 pairs is 10 s each, times 60 left is 600 s, so about 10
    // minutes. With 45000 ms for 1 pair and 99 left, 4455 s is 74.25 minutes, which rounds up to 1
    // hour 15. The text is empty when no pair is done yet or when all are.
    void remainingTime_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing done yet") << qint64(0) << 0 << 10 << "";
        QTest::newRow("all done") << qint64(90000) << 10 << 10 << "";
        QTest::newRow("under a minute") << qint64(20000) << 2 << 4 << "残り1分未満";
        QTest::newRow("exactly a minute") << qint64(60000) << 1 << 2 << "残り約1分";
        QTest::newRow("minutes round up") << qint64(61000) << 1 << 2 << "残り約2分";
        QTest::newRow("pace of the pairs done") << qint64(30000) << 3 << 63 << "残り約10分";
        QTest::newRow("hours") << qint64(45000) << 1 << 100 << "残り約1時間15分";
        QTest::newRow("long run") << qint64(3600000) << 10 << 1000 << "残り約99時間0分";
    }
    void remainingTime()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(QString, text);
        // RemainingTimeText returns a std::string; it is converted so that QCOMPARE can print both
        // strings on a mismatch.
        QCOMPARE(QString::fromStdString(RemainingTimeText(elapsedMs, done, total)), text);
    }
};

QTEST_GUILESS_MAIN(TestRunTexts)
#include "tst_run_texts.moc"
