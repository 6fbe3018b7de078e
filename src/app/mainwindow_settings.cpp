// The settings file: the last selection, restored after start-up and saved at the end.
#include "app/mainwindow.h"

#include "common/profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

#include <string>
#include <system_error>

namespace lumio {
namespace {

constexpr char kSection[] = "Config";
constexpr int kSortCount = 4;

// Character k is "1" when entry k is ticked; anything else, or no character, is unticked.
bool TickAt(const std::string& ticks, int k)
{
    return static_cast<std::size_t>(k) < ticks.size() && ticks[static_cast<std::size_t>(k)] == '1';
}

} // namespace

std::filesystem::path MainWindow::SettingsPath() const
{
    return paths_.settingsFile;
}

void MainWindow::LoadSettings()
{
    const std::filesystem::path file = SettingsPath();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        lstArea->setCurrentRow(0);
        if (!nodes_.empty())
            TreeView->setCurrentItem(nodes_.front());
        return;
    }

    chkOpt1->setChecked(ReadProfileInt(file, kSection, "Option1", 0) != 0);
    chkOpt2->setChecked(ReadProfileInt(file, kSection, "Option2", 0) != 0);

    const int sort = ReadProfileInt(file, kSection, "Sort", 0);
    cmbSort->setCurrentIndex(sort >= 0 && sort < kSortCount ? sort : -1);

    const int area = ReadProfileInt(file, kSection, "Area", 0);
    cmbArea->setCurrentIndex(area >= 0 && area < cmbArea->count() ? area : -1);
    LoadAreaItems();

    const std::string selArea = ReadProfileString(file, kSection, "SelArea", "");
    bool areaLeftUnticked = false;
    if (!selArea.empty()) {
        for (int k = 0; k < AreaCount(); ++k) {
            if (TickAt(selArea, k))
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

    const std::string category = ReadProfileString(file, kSection, "Category", "");
    if (category.empty())
        return;
    bool nodeLeftUnticked = false;
    for (int k = 0; k < NodeCount(); ++k) {
        if (TickAt(category, k))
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

    std::string selArea;
    for (int k = 0; k < AreaCount(); ++k)
        selArea += IsAreaChecked(k) ? '1' : '0';
    std::string category;
    for (const QTreeWidgetItem* node : nodes_)
        category += GetNodeChecked(node) ? '1' : '0';

    // The order of a new file: Sort, Option1, Option2, Area, SelArea, Category. A refused
    // write throws and leaves the remaining keys unwritten.
    WriteProfileString(file, kSection, "Sort", std::to_string(cmbSort->currentIndex()));
    WriteProfileString(file, kSection, "Option1", chkOpt1->isChecked() ? "1" : "0");
    WriteProfileString(file, kSection, "Option2", chkOpt2->isChecked() ? "1" : "0");
    WriteProfileString(file, kSection, "Area", std::to_string(cmbArea->currentIndex()));
    WriteProfileString(file, kSection, "SelArea", selArea);
    WriteProfileString(file, kSection, "Category", category);
}

} // namespace lumio
