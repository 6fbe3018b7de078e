// Which handler answers each control of the window.
#include "app/mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace lumio {

void MainWindow::ConnectHandlers()
{
    connect(chkArea, &QCheckBox::clicked, this, [this] { RunHandler([this] { chkAreaClick(); }); });
    connect(cmbArea, &QComboBox::activated, this, [this] { RunHandler([this] { cmbAreaClick(); }); });
    connect(lstArea, &QListWidget::itemChanged, this, &MainWindow::AreaItemToggled);
    connect(chkItem, &QCheckBox::clicked, this, [this] { RunHandler([this] { chkItemClick(); }); });
    for (QToolButton* button : {expandAllButton, collapseAllButton})
        connect(button, &QToolButton::clicked, this, [this, button] { ExpandOrCollapseAll(button); });
    connect(TreeView, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* node, int /*column*/) { TreeViewNodeToggled(node); });
    connect(btnAction, &QPushButton::clicked, this, [this] { RunHandler([this] { StartClicked(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { RunHandler([this] { btnCancelClick(); }); });
    connect(btnClear, &QPushButton::clicked, this, [this] { RunHandler([this] { btnClearClick(); }); });
    connect(btnOptions, &QToolButton::clicked, this, [this] { RunHandler([this] { btnOptionsClick(); }); });
    connect(btnLastReportPage, &QToolButton::clicked, this,
            [this] { RunHandler([this] { btnLastReportPageClick(); }); });
    // Every change of a tick (the user's or the program's) and of the area box: the pairs
    // are counted again once the event loop has them all (a middle category, 「エリア選択」
    // change many boxes at once).
    auto* estimate = new QTimer(this);
    estimate->setSingleShot(true);
    estimate->setInterval(0);
    connect(estimate, &QTimer::timeout, this, &MainWindow::UpdatePairEstimate);
    const auto schedule = [estimate] { estimate->start(); };
    connect(lstArea, &QListWidget::itemChanged, estimate, schedule);
    connect(TreeView, &QTreeWidget::itemChanged, estimate, schedule);
    connect(cmbArea, &QComboBox::currentIndexChanged, estimate, schedule);
}

} // namespace lumio
