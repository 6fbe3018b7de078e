// The category tree: building it, tick states, propagation between middle and small
// categories, the "all categories" box and the expand/collapse buttons.
#include "app/mainwindow.h"

#include "engine/job/categorynodes.h"
#include "refdb/refdb.h"

#include <QCheckBox>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QTreeWidget>

namespace lumio {

void MainWindow::LoadCategoryTree()
{
    const QScopedValueRollback guard(programTicking_, programTicking_ + 1);
    TreeView->clear();
    nodes_.clear();
    // A failing query leaves the tree empty and repainting on.
    const std::vector<CategoryNode> categoryNodes = BuildCategoryNodes(Database().QueryCategories());
    TreeView->setUpdatesEnabled(false);
    nodes_.reserve(categoryNodes.size());
    for (const CategoryNode& categoryNode : categoryNodes) {
        QTreeWidgetItem* node = categoryNode.level == 0
                                  ? new QTreeWidgetItem(TreeView)
                                  : new QTreeWidgetItem(nodes_.at(static_cast<std::size_t>(categoryNode.parentIndex)));
        node->setText(0, QString::fromStdString(categoryNode.text));
        // Two states only: no automatic tristate on middle categories.
        node->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
        nodes_.push_back(node);
    }
    TreeView->setUpdatesEnabled(true);
}

int MainWindow::NodeLevel(const QTreeWidgetItem* node)
{
    return node->parent() ? 1 : 0;
}

bool MainWindow::GetNodeChecked(const QTreeWidgetItem* node) const
{
    return node->checkState(0) != Qt::Unchecked;
}

void MainWindow::SetNodeChecked(QTreeWidgetItem* node, bool ticked)
{
    const QScopedValueRollback guard(programTicking_, programTicking_ + 1);
    node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void MainWindow::CheckParents(QTreeWidgetItem* node, bool ticked)
{
    QTreeWidgetItem* parent = node->parent();
    if (!parent)
        return;
    if (ticked) {
        for (int i = 0; i < parent->childCount(); ++i) {
            if (!GetNodeChecked(parent->child(i)))
                return;
        }
    }
    SetNodeChecked(parent, ticked);
    CheckParents(parent, ticked);
}

void MainWindow::CheckNodeAndChildren(QTreeWidgetItem* node, bool ticked)
{
    SetNodeChecked(node, ticked);
    CheckParents(node, ticked);
    for (int i = 0; i < node->childCount(); ++i) {
        SetNodeChecked(node->child(i), ticked);
        CheckNodeAndChildren(node->child(i), ticked);
    }
}

void MainWindow::SyncItemCheckBox()
{
    // setChecked does not run chkItemClick, which only answers the user's clicks.
    if (chkItem->isChecked()) {
        for (const QTreeWidgetItem* node : nodes_) {
            if (!GetNodeChecked(node)) {
                chkItem->setChecked(false);
                return;
            }
        }
        return;
    }
    for (const QTreeWidgetItem* node : nodes_) {
        if (NodeLevel(node) == 1 && !GetNodeChecked(node))
            return;
    }
    chkItem->setChecked(true);
}

void MainWindow::TreeViewNodeToggled(QTreeWidgetItem* node)
{
    if (programTicking_ > 0)
        return;
    // The control has changed the hit node itself; carry its new state through the tree.
    const QScopedValueRollback guard(programTicking_, programTicking_ + 1);
    CheckNodeAndChildren(node, GetNodeChecked(node));
    SyncItemCheckBox();
}

void MainWindow::chkItemClick()
{
    const bool ticked = chkItem->isChecked();
    for (QTreeWidgetItem* node : nodes_)
        SetNodeChecked(node, ticked);
}

void MainWindow::ExpandOrCollapseAll(QToolButton* sender)
{
    if (nodes_.empty())
        return;
    TreeView->setUpdatesEnabled(false);
    if (sender->property("Tag").toInt() == 1)
        TreeView->expandAll();
    else
        TreeView->collapseAll();
    TreeView->setUpdatesEnabled(true);
    QTreeWidgetItem* first = nodes_.front();
    TreeView->setCurrentItem(first);
    TreeView->scrollToItem(first, QAbstractItemView::PositionAtTop);
    TreeView->setFocus();
}

} // namespace lumio
