// The worker's steps on the window thread: the progress bar (and the dock's), the status
// line and the end of the run.
#include "app/mainwindow.h"

#include "engine/journal/runjournal.h"
#include "engine/run/remainingtime.h"
#include "platform/taskbar.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScopedValueRollback>

#include <algorithm>
#include <system_error>

namespace lumio {
namespace {

// How the user continues a run that did not end complete (the account's last line).
constexpr char kResumeHint[] = "lumiomap を起動し直すと、続きから再開するか確認します。";

// The bar (and the dock, when there is one) at `ended` pairs ended.
void ShowPairsEnded(QProgressBar& bar, RunPace& pace, bool dock, int ended)
{
    bar.setValue(ended);
    // The dock hears of a change only.
    if (dock && ended != pace.dockShown) {
        SetTaskbarProgressValue(ended, bar.maximum());
        pace.dockShown = ended;
    }
}

} // namespace

void MainWindow::InitProgress(int maximum)
{
    // An empty range would turn the bar into a busy indicator; no step follows then.
    prgBar->setRange(0, maximum > 0 ? maximum : 1);
    prgBar->setValue(0);
    prgBar->setFormat(QStringLiteral("%v/%m"));
    pace_.clock.invalidate();
    pace_.resumedPairs = 0;
    pace_.begun = 0;
    pace_.counting = true;
    pace_.dockShown = -1;
}

void MainWindow::ResumeProgress(int position)
{
    pace_.resumedPairs = std::clamp(position, 0, prgBar->maximum());
    pace_.begun = pace_.resumedPairs;
    ShowPairsEnded(*prgBar, pace_, taskbarAvailable, pace_.resumedPairs);
}

void MainWindow::StepProgress()
{
    // The bar counts the pairs ended: the one about to be searched is not, yet.
    ++pace_.begun;
    const int ended = std::clamp(pace_.begun - 1, 0, prgBar->maximum());
    ShowPairsEnded(*prgBar, pace_, taskbarAvailable, ended);

    // The estimate counts from the start of the first pair, so that the start-up of the
    // run (file, area query) does not weigh on it.
    if (!pace_.clock.isValid())
        pace_.clock.start();
    // The pace is that of this run: pairs an interrupted run had ended took no time here.
    const QString estimate = QString::fromStdString(
        RemainingTimeText(pace_.clock.elapsed(), ended - pace_.resumedPairs, prgBar->maximum() - pace_.resumedPairs));
    prgBar->setFormat(estimate.isEmpty() ? QStringLiteral("%v/%m") : QStringLiteral("%v/%m  ") + estimate);
    prgBar->setTextVisible(true);
    prgBar->setToolTip(estimate);
}

void MainWindow::ShowStatus(const QString& caption)
{
    SetStatusColour(false);
    SetStatusText(caption);
}

void MainWindow::ShowPause(const QString& caption, long /*secondsLeft*/)
{
    // The caption counts the seconds down itself.
    SetStatusColour(false);
    SetStatusText(caption);
}

void MainWindow::ShowWarning(const QString& caption)
{
    // Red until the next status of the run replaces it; the account repeats it at the end.
    SetStatusColour(true);
    SetStatusText(caption);
}

void MainWindow::SetStatusColour(bool warning)
{
    QPalette palette = lblStatus->palette();
    palette.setColor(QPalette::WindowText,
                     warning ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
    lblStatus->setPalette(palette);
}

void MainWindow::NotifyDone(const RunOutcome& outcome)
{
    found = outcome.result;
    runActive = false;
    runEnd_.failure.clear();
    if (outcome.failure != RunFailure::None) {
        runEnd_.failure = outcome.failureMessage.empty() ? QStringLiteral("取得処理を続けられませんでした。")
                                                         : QString::fromStdString(outcome.failureMessage);
    }
    runEnd_.outageStopped = outcome.outageStopped;
    runEnd_.complete = outcome.account.complete;
    RunAccount account = outcome.account;
    // Only a journal beside the file lets the next start continue the run.
    std::error_code ec;
    if (account.resumable && !std::filesystem::is_regular_file(JournalPathFor(account.output), ec))
        account.resumable = false;
    runEnd_.account = QString::fromStdString(AccountText(account, kResumeHint)).trimmed();
    runEnd_.resumable = account.resumable;
    runEnd_.reportPage = QString::fromStdString(account.reportPage);
    // The bar ends at the pairs the run ended, as its account counts them (a pair cut short
    // by a stop is not one of them).
    if (pace_.counting) {
        ShowPairsEnded(*prgBar, pace_, taskbarAvailable, std::clamp(account.pairsDone, 0, prgBar->maximum()));
        prgBar->setFormat(QStringLiteral("%v/%m"));
        prgBar->setTextVisible(true);
        prgBar->setToolTip(QString());
    }
    workerEnded_ = true;
    const QScopedValueRollback inside(inNotifyDone_, true);
    RunHandler([this] { btnCancelClick(); });
}

} // namespace lumio
