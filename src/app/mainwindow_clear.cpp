// The clear button: back to the initial selection, after a confirmation.
#include "app/mainwindow.h"

#include "app/window_shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

namespace lumio {

void MainWindow::btnClearClick()
{
    const MsgAnswer answer =
        shell_.ShowMessage(this, {QStringLiteral("設定した条件を初期化します。\nよろしいですか？"),
                                  QStringLiteral("変更確認"), MsgButtons::YesNo, MsgIcon::Question, true});
    if (answer != MsgAnswer::Yes)
        return;

    QPalette palette = lblStatus->palette();
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    lblStatus->setPalette(palette);
    SetStatusText(QString());

    cmbSort->setCurrentIndex(0);
    payPayOnlyBox->setChecked(false);
    ShowRunOptions(RunOptions{});
    chkItem->setChecked(false);
    chkItemClick();
    chkArea->setChecked(false);
    chkAreaClick();

    if (cmbArea->currentIndex() != 0) {
        cmbArea->setCurrentIndex(0);
        LoadAreaItems();
    }

    for (int row = 0; row < AreaCount(); ++row)
        SetAreaChecked(row, false);
    for (QTreeWidgetItem* node : nodes_)
        SetNodeChecked(node, false);

    TreeView->collapseAll();
    if (!nodes_.empty()) {
        TreeView->setCurrentItem(nodes_.front());
        TreeView->scrollToItem(nodes_.front(), QAbstractItemView::PositionAtTop);
    }

    if (AreaCount() > 0)
        lstArea->setCurrentRow(0);
    lstArea->setFocus();
}

} // namespace lumio
