// What the window hands to a run, as the run's journal records it: the options of the
// window (the order, PayPay only, one row per place) and the whole walk.
#include "run_selection.h"

#include "engine/journal/runjournal.h"

#include <QTest>

using namespace lumio;
using namespace lumio::test;

class TestRunOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void journalHoldsTheOptionsOfTheWindow_data()
    {
        QTest::addColumn<int>("sort");
        QTest::addColumn<bool>("payPay");
        QTest::addColumn<bool>("oneRowPerPlace");
        QTest::newRow("no option") << 0 << false << false;
        QTest::newRow("one row per place") << 3 << false << true;
        QTest::newRow("PayPay only") << 1 << true << false;
    }
    void journalHoldsTheOptionsOfTheWindow()
    {
        QFETCH(int, sort);
        QFETCH(bool, payPay);
        QFETCH(bool, oneRowPerPlace);
        RunHarness run;
        run.ServePlaces();
        run.Start();
        Select(run, {0, {kTokyo}, {kRamen}, sort, payPay, oneRowPerPlace});
        const QString path = run.AnswerSaveAs(QStringLiteral("options.csv"));
        run.gate.HoldAtWait(1); // the first search: the journal has its head
        run.ClickStart();
        QVERIFY(run.gate.Holding());

        const std::optional<RunJournal> journal = ReadJournal(path.toStdString());
        QVERIFY(journal);
        QCOMPARE(journal->job.sortIndex, sort);
        QCOMPARE(journal->job.payPayOnly, payPay);
        QCOMPARE(journal->job.uniqueRows, oneRowPerPlace);
        QCOMPARE(journal->job.shardNumber, 1);
        QCOMPARE(journal->job.shardCount, 1);
        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());
    }
};

QTEST_MAIN(TestRunOptions)
#include "tst_run_options.moc"
