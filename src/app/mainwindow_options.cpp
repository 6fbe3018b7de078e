// The run options of the 「詳細オプション…」 button: changed in the shell's dialog, named
// under the buttons, and handed to every run the window starts.
#include "app/mainwindow.h"

#include "app/optionsdialog.h"

#include <QLabel>

namespace lumio {

void MainWindow::btnOptionsClick()
{
    RunOptions options = runOptions_;
    if (shell_.EditRunOptions(this, options))
        SetRunOptions(options);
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
