// The area list: prefectures or the cities of one prefecture, and the "all areas" box.
#include "app/mainwindow.h"

#include "common/codepage.h"
#include "refdb/refdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QScopedValueRollback>

namespace lumio {
namespace {
constexpr int kAreaRowHeight = 16;
}

void MainWindow::AppendAreaItem(const QString& name)
{
    auto* item = new QListWidgetItem(name, lstArea);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(QSize(0, kAreaRowHeight));
}

void MainWindow::LoadAreaItems()
{
    const QScopedValueRollback guard(programTicking_, programTicking_ + 1);
    const int areaIndex = cmbArea->currentIndex();
    lstArea->clear();
    lstArea->setUpdatesEnabled(false);
    struct ResumeUpdates {
        QWidget* list;
        ~ResumeUpdates() { list->setUpdatesEnabled(true); }
    } resume{lstArea};
    const std::vector<std::string> names =
        areaIndex <= 0 ? Database().QueryPrefectures() : Database().QueryCities(areaIndex);
    for (const std::string& name : names)
        AppendAreaItem(QString::fromUtf8(ToUTF8(name)));
}

void MainWindow::cmbAreaClick()
{
    LoadAreaItems();
    if (lstArea->count() > 0) {
        lstArea->setCurrentRow(0);
        lstArea->setFocus();
    }
}

void MainWindow::chkAreaClick()
{
    const bool ticked = chkArea->isChecked();
    for (int row = 0; row < lstArea->count(); ++row)
        SetAreaChecked(row, ticked);
}

void MainWindow::lstAreaClickCheck()
{
    // setChecked does not run chkAreaClick, which only answers the user's clicks.
    if (chkArea->isChecked()) {
        for (int row = 0; row < lstArea->count(); ++row) {
            if (!IsAreaChecked(row)) {
                chkArea->setChecked(false);
                return;
            }
        }
        return;
    }
    for (int row = 0; row < lstArea->count(); ++row) {
        if (!IsAreaChecked(row))
            return;
    }
    chkArea->setChecked(true);
}

void MainWindow::AreaItemToggled(QListWidgetItem* /*item*/)
{
    if (programTicking_ > 0)
        return;
    lstAreaClickCheck();
}

int MainWindow::AreaCount() const
{
    return lstArea->count();
}

bool MainWindow::IsAreaChecked(int row) const
{
    return lstArea->item(row)->checkState() != Qt::Unchecked;
}

void MainWindow::SetAreaChecked(int row, bool ticked)
{
    const QScopedValueRollback guard(programTicking_, programTicking_ + 1);
    lstArea->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

} // namespace lumio
