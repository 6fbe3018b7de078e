#include "run_selection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace lumio::test {

void Select(RunHarness& run, const Selection& selection)
{
    MainWindow& w = run.window.Window();
    w.cmbArea->setCurrentIndex(selection.areaIndex);
    w.cmbAreaClick();
    for (int row : selection.areas)
        ClickAreaBox(w, row);
    w.TreeView->expandAll();
    for (int node : selection.nodes)
        ClickNodeBox(w, node);
    w.cmbSort->setCurrentIndex(selection.sort);
    w.payPayOnlyBox->setChecked(selection.payPay);
    w.uniqueRowsBox->setChecked(selection.oneRowPerPlace);
}

QString SelectionShown(const MainWindow& window)
{
    return QStringLiteral("area %1, areas %2, nodes %3, sort %4, PayPay %5, one row %6")
        .arg(window.cmbArea->currentIndex())
        .arg(QString::fromStdString(AreaTicks(window)), QString::fromStdString(NodeTicks(window)))
        .arg(window.cmbSort->currentIndex())
        .arg(window.payPayOnlyBox->isChecked())
        .arg(window.uniqueRowsBox->isChecked());
}

QString OfferText(const QString& output, int pairsDone, int pairsTotal, int rows)
{
    const QFileInfo file(output);
    return QStringLiteral("前回の取得が途中で終了しています。\n%1（%2/%3 組み合わせ、%4 行）\n保存先: %5\n"
                          "続きから再開しますか？")
        .arg(file.fileName())
        .arg(pairsDone)
        .arg(pairsTotal)
        .arg(rows)
        .arg(file.path());
}

bool RunAndCancelAt(RunHarness& run, const QString& name, int holdAt)
{
    MainWindow& w = run.window.Window();
    run.AnswerSaveAs(name);
    run.gate.HoldAtWait(static_cast<int>(run.gate.Waits().size()) + holdAt);
    run.ClickStart();
    if (!run.gate.Holding())
        return false;
    run.window.shell.answers = {MsgAnswer::Yes};
    QTest::mouseClick(w.btnCancel, Qt::LeftButton);
    run.gate.Release();
    return run.WaitForRunEnd();
}

} // namespace lumio::test
