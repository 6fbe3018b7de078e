// The row under the window's buttons: the 「詳細オプション…」 button and the line naming
// the options in force, within the window for every set of options, and given over to the
// status line while a run goes on. The options' values: tst_run_history_options.cpp.
#include "run_harness.h"
#include "run_options_text.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace lumio;
using namespace lumio::test;

class TestOptionsRow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runHasTheRowUnderTheButtonsForItsStatus()
    {
        RunHarness run;
        run.StartHeldAtFirstPlace(QStringLiteral("held.csv"));
        MainWindow& w = run.window.Window();
        QVERIFY(run.gate.Holding());
        QVERIFY(!w.btnOptions->isEnabled());
        QVERIFY(!w.btnOptions->isVisible());
        QVERIFY(!w.lblOptions->isVisible());
        run.gate.Release();
        QVERIFY(run.WaitForRunEnd());
        QVERIFY(w.btnOptions->isEnabled());
        QVERIFY(w.btnOptions->isVisible());
        QVERIFY(w.lblOptions->isVisible());
        QCOMPARE(w.lblOptions->text(), OptionsCaption(RunOptions{}));
    }

    void optionsRowFitsUnderTheButtons_data()
    {
        QTest::addColumn<RunOptions>("options");
        for (bool newOnly : {false, true})
            for (bool history : {false, true})
                for (bool deep : {false, true})
                    QTest::newRow(qPrintable(OptionsCaption({newOnly, history, deep})))
                        << RunOptions{newOnly, history, deep};
    }
    void optionsRowFitsUnderTheButtons()
    {
        QFETCH(RunOptions, options);
        WindowHarness harness;
        harness.WriteSettings(OptionSettings(options));
        MainWindow& w = harness.Start();
        QCOMPARE(w.lblOptions->text(), OptionsCaption(options));
        QCOMPARE(w.btnOptions->text(), QStringLiteral("詳細オプション…"));
        QVERIFY2(w.btnOptions->sizeHint().width() <= w.btnOptions->width(),
                 qPrintable(QString::number(w.btnOptions->sizeHint().width())));
        QCOMPARE(w.lblOptions->size(), w.lblOptions->sizeHint());
        const QRect row(0, w.btnCancel->geometry().bottom() + 1, w.width(),
                        w.prgBar->y() - w.btnCancel->y() - w.btnCancel->height());
        for (const QWidget* control : std::initializer_list<const QWidget*>{w.btnOptions, w.lblOptions})
            QVERIFY2(row.contains(control->geometry()), qPrintable(control->objectName()));
        QVERIFY(w.btnOptions->geometry().right() < w.lblOptions->x());
    }
};

QTEST_MAIN(TestOptionsRow)
#include "tst_options_row.moc"
