// The worker's steps on the window thread: the area lines, the progress bar (and the
// dock's), the status line and the end of the run.
#include "app/frmmain.h"

#include "engine/remainingtime.h"
#include "engine/arealist.h"
#include "platform/taskbar.h"

#include <QProgressBar>
#include <QScopedValueRollback>

namespace lumio {

std::vector<std::string> TFrmMain::LoadAreaList(const AreaSelection& selection)
{
    return BuildAreaLines(selection, Database());
}

void TFrmMain::InitProgress(int maximum)
{
    // An empty range would turn the bar into a busy indicator; no step follows then.
    prgBar->setRange(0, maximum > 0 ? maximum : 1);
    prgBar->setValue(0);
    prgBar->setFormat(QStringLiteral("%v/%m"));
    runClock_.invalidate();
}

void TFrmMain::StepProgress()
{
    const int position = std::min(prgBar->value() + 1, prgBar->maximum());
    prgBar->setValue(position);
    if (bTaskbar)
        SetTaskbarProgressValue(position, prgBar->maximum());

    // The estimate counts from the start of the first pair, so that the start-up of the
    // run (file, area query) does not weigh on it.
    if (!runClock_.isValid())
        runClock_.start();
    const QString estimate =
        QString::fromStdString(RemainingTimeText(runClock_.elapsed(), position - 1, prgBar->maximum()));
    prgBar->setFormat(estimate.isEmpty() ? QStringLiteral("%v/%m") : QStringLiteral("%v/%m  ") + estimate);
    prgBar->setTextVisible(true);
    prgBar->setToolTip(estimate);
}

void TFrmMain::ShowStatus(const QString& caption)
{
    SetStatusText(caption);
}

void TFrmMain::NotifyDone(const RunOutcome& outcome)
{
    iFound = outcome.iFound;
    bRunning = false;
    runFailure_.clear();
    if (outcome.failure != RunFailure::None) {
        runFailure_ = outcome.failureMessage.empty() ? QStringLiteral("取得処理を続けられませんでした。")
                                                     : QString::fromStdString(outcome.failureMessage);
    }
    workerEnded_ = true;
    const QScopedValueRollback inside(inNotifyDone_, true);
    RunHandler([this] { btnCancelClick(); });
}

} // namespace lumio
