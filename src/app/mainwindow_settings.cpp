// The settings file: the last selection, restored after start-up and saved at the end.
// The keys and their reading are the saved selection's (engine/job/savedselection.h); this
// file only moves them between the file and the controls, the options as one value.
#include "app/mainwindow.h"

#include "engine/job/savedselection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

#include <algorithm>
#include <system_error>
#include <vector>

namespace lumio {

std::filesystem::path MainWindow::SettingsPath() const
{
    return paths_.settingsFile;
}

void MainWindow::LoadSettings()
{
    const SavedSelection saved = ReadSavedSelection(SettingsPath());
    if (!saved.stored) {
        lstArea->setCurrentRow(0);
        if (!nodes_.empty())
            TreeView->setCurrentItem(nodes_.front());
        return;
    }

    payPayOnlyBox->setChecked(saved.payPayOnly);
    ShowRunOptions(saved);
    cmbSort->setCurrentIndex(saved.sortIndex);
    cmbArea->setCurrentIndex(
        AreaComboIndex(saved.areaIndex, static_cast<std::size_t>(std::max(cmbArea->count() - 1, 0))));
    LoadAreaItems();

    bool areaLeftUnticked = false;
    if (!saved.areaTicks.empty()) {
        for (int k = 0; k < AreaCount(); ++k) {
            if (TickAt(saved.areaTicks, static_cast<std::size_t>(k)))
                SetAreaChecked(k, true);
            else
                areaLeftUnticked = true;
        }
    }
    int areaToSelect = 0;
    if (!areaLeftUnticked) {
        chkArea->setChecked(true);
        chkAreaClick();
    } else {
        for (int k = 0; k < AreaCount(); ++k) {
            if (IsAreaChecked(k)) {
                areaToSelect = k;
                break;
            }
        }
    }
    if (AreaCount() > 0)
        lstArea->setCurrentRow(areaToSelect);

    if (saved.categoryTicks.empty())
        return;
    bool nodeLeftUnticked = false;
    for (int k = 0; k < NodeCount(); ++k) {
        if (TickAt(saved.categoryTicks, static_cast<std::size_t>(k)))
            SetNodeChecked(Node(k), true);
        else
            nodeLeftUnticked = true;
    }
    int nodeToSelect = 0;
    if (!nodeLeftUnticked) {
        chkItem->setChecked(true);
        chkItemClick();
    } else {
        for (QTreeWidgetItem* node : nodes_) {
            if (NodeLevel(node) == 1 && GetNodeChecked(node) && !GetNodeChecked(node->parent()))
                TreeView->expandRecursively(TreeView->indexFromItem(node->parent()));
        }
        for (int k = 0; k < NodeCount(); ++k) {
            if (GetNodeChecked(Node(k))) {
                nodeToSelect = k;
                break;
            }
        }
    }
    if (NodeCount() > 0)
        TreeView->setCurrentItem(Node(nodeToSelect));
}

void MainWindow::SaveSettings()
{
    const std::filesystem::path file = SettingsPath();
    std::error_code ec;
    if (!std::filesystem::is_directory(file.parent_path(), ec))
        return;

    SavedSelection selection;
    static_cast<RunOptions&>(selection) = CurrentRunOptions();
    selection.sortIndex = cmbSort->currentIndex();
    selection.payPayOnly = payPayOnlyBox->isChecked();
    selection.areaIndex = cmbArea->currentIndex();
    std::vector<bool> areaTicks;
    for (int k = 0; k < AreaCount(); ++k)
        areaTicks.push_back(IsAreaChecked(k));
    selection.areaTicks = TickString(areaTicks);
    std::vector<bool> nodeTicks;
    for (const QTreeWidgetItem* node : nodes_)
        nodeTicks.push_back(GetNodeChecked(node));
    selection.categoryTicks = TickString(nodeTicks);
    WriteSavedSelection(file, selection);
}

} // namespace lumio
