// The run options of the 「詳細オプション…」 button: changed in the shell's dialog, named
// under the buttons, and handed to every run the window starts.
#include "app/mainwindow.h"

#include "app/desktopopen.h"
#include "app/optionsdialog.h"
#include "engine/lastrun.h"

#include <QLabel>
#include <QToolButton>

namespace lumio {

void MainWindow::btnOptionsClick()
{
    RunOptions options = runOptions_;
    if (shell_.EditRunOptions(this, options))
        SetRunOptions(options);
}

void MainWindow::btnLastReportClick()
{
    UpdateLastReportButton();
    if (const std::optional<std::filesystem::path> page = LastRunReportPage(SettingsPath()))
        OpenForUser(shell_, this, QString::fromStdString(page->string()), "レポート");
}

void MainWindow::UpdateLastReportButton()
{
    const std::optional<std::filesystem::path> page = LastRunReportPage(SettingsPath());
    btnLastReport->setEnabled(page.has_value());
    btnLastReport->setToolTip(page ? QString::fromStdString(page->string()) : QString());
}

void MainWindow::SetRunOptions(const RunOptions& options)
{
    runOptions_ = options;
    lblOptions->setText(RunOptionsCaption(options));
    lblOptions->adjustSize();
}

std::filesystem::path MainWindow::RunHistoryFile() const
{
    return runOptions_.recordHistory ? paths_.historyFile : std::filesystem::path{};
}

} // namespace lumio
