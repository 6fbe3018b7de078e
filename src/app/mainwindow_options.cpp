// The run options: 「重複を除く」 and those of the 「詳細オプション…」 button, changed in the
// shell's dialog, named under the buttons, checked and handed to every run the window starts.
#include "app/mainwindow.h"

#include "app/desktopopen.h"
#include "app/optionsdialog.h"
#include "engine/job/runoptionscheck.h"
#include "engine/journal/lastrun.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

namespace lumio {

void MainWindow::btnOptionsClick()
{
    // This is a copy that already holds the checkbox's uniqueRows; it is kept only when the dialog
    // returns true.
    RunOptions options = CurrentRunOptions();
    if (shell_.EditRunOptions(this, options, townDataProblem_))
        SetRunOptions(options);
}

void MainWindow::btnLastReportPageClick()
{
    // The button is refreshed first, so a report page that has vanished disables it, and nothing
    // is opened unless the page is still recorded.
    UpdateLastReportPageButton();
    if (const std::optional<std::filesystem::path> page = LastRunReportPage(SettingsPath()))
        OpenForUser(shell_, this, QString::fromStdString(page->string()), "レポート");
}

void MainWindow::UpdateLastReportPageButton()
{
    const std::optional<std::filesystem::path> page = LastRunReportPage(SettingsPath());
    btnLastReportPage->setEnabled(page.has_value());
    btnLastReportPage->setToolTip(page ? QString::fromStdString(page->string()) : QString());
}

void MainWindow::SetRunOptions(const RunOptions& options)
{
    // The caption is rebuilt from the stored options together with the town data problem, and the
    // label is resized to fit it at its fixed position.
    runOptions_ = options;
    lblOptions->setText(RunOptionsCaption(options, townDataProblem_));
    lblOptions->adjustSize();
}

RunOptions MainWindow::CurrentRunOptions() const
{
    RunOptions options = runOptions_;
    // The checkbox overrides the stored uniqueRows, which may be stale because SetRunOptions does
    // not touch the box.
    options.uniqueRows = uniqueRowsBox->isChecked();
    return options;
}

void MainWindow::ShowRunOptions(const RunOptions& options)
{
    // The box and the stored options are set together, so CurrentRunOptions returns exactly
    // `options`.
    uniqueRowsBox->setChecked(options.uniqueRows);
    SetRunOptions(options);
}

bool MainWindow::MayRunWithOptions(const RunOptions& options)
{
    const std::string problem = RunOptionsProblem(options, paths_.townsFile);
    // An empty problem string means the options can run as they are.
    if (problem.empty())
        return true;
    // The runner's refusal, naming the window's options instead of its flags.
    shell_.ShowMessage(this, {QString::fromStdString(problem)
                                  + QStringLiteral("\n（「上限に達した組み合わせを町域ごとに検索」と"
                                                   "「郵便番号を内蔵データで引く」にはこのデータが必要です）"),
                              QStringLiteral("設定エラー"), MsgButtons::Ok, MsgIcon::Information, true});
    return false;
}

std::filesystem::path MainWindow::RunHistoryFile() const
{
    // This uses the stored options, so the uniqueRows checkbox has no effect on which history file
    // is chosen.
    return HistoryFileOf(runOptions_, paths_.historyFile);
}

} // namespace lumio
