/*
 * Keeps the console's view of a run in one ProgressSnapshot and sends it to the chosen
 * ProgressDisplay. The worker's progress steps update the snapshot, and the main thread's notices
 * read it, all under mutex_. Only the start, status, pause, warning and notice steps draw to the
 * display. NotifyDone stores the outcome for Finish, which the main thread calls once the worker
 * has ended.
 */
#include "cli/consolewindow.h"

#include "engine/run/remainingtime.h"

namespace lumio {

void ConsoleWindow::InitProgress(int maximum)
{
    const std::lock_guard lock(mutex_);
    now_ = ProgressSnapshot{};
    now_.pairs = maximum;
    // The pace clock restarts with the first StepProgress after this, not at this call.
    firstPairStarted_.reset();
    resumedAt_ = 0;
    display_.Show(ProgressEvent::Start, now_);
}

void ConsoleWindow::StepProgress()
{
    const std::lock_guard lock(mutex_);
    const auto clock = std::chrono::steady_clock::now();
    if (!firstPairStarted_)
        firstPairStarted_ = clock;
    // The pairs started before this one have all ended.
    now_.ended = now_.pair;
    ++now_.pair;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock - *firstPairStarted_);
    // Only pairs of this process count toward the estimate. With resumedAt_ 10 of 50 pairs,
    // starting pair 13 passes 2 ended pairs out of 40.
    now_.remainingMs = RemainingMs(elapsed.count(), now_.pair - 1 - resumedAt_, now_.pairs - resumedAt_);
    now_.place = 0;
    // The place counts belong to the pair just begun, and ShowCounts fills them in.
    now_.places = 0;
}

void ConsoleWindow::ShowStatus(const std::string& caption)
{
    const std::lock_guard lock(mutex_);
    now_.status = caption;
    display_.Show(ProgressEvent::Status, now_);
}

void ConsoleWindow::ShowCounts(const RunCounts& counts)
{
    const std::lock_guard lock(mutex_);
    now_.place = counts.place;
    now_.places = counts.places;
    now_.rows = counts.rows;
}

void ConsoleWindow::ResumeProgress(int position)
{
    const std::lock_guard lock(mutex_);
    now_.pair = position;
    now_.ended = position;
    resumedAt_ = position;
}

void ConsoleWindow::ShowPause(const std::string& caption, long secondsLeft)
{
    const std::lock_guard lock(mutex_);
    // A countdown only falls, so a count no lower than the last one marks a new pause. For example
    // 30, 29 … 1 announces once, and a later 30 announces again. The first pause always counts,
    // since the field starts at 0.
    const bool starts = secondsLeft >= lastPauseLeft_;
    lastPauseLeft_ = secondsLeft;
    now_.status = caption;
    if (starts)
        display_.Notice(ProgressEvent::Pause, now_.status, now_);
}

void ConsoleWindow::ShowWarning(const std::string& caption)
{
    const std::lock_guard lock(mutex_);
    display_.Notice(ProgressEvent::Warning, caption, now_);
}

void ConsoleWindow::NotifyDone(const RunOutcome& outcome)
{
    // done_ is stored after outcome_, so a thread that sees Done() true also sees the outcome.
    outcome_ = outcome;
    done_.store(true);
}

void ConsoleWindow::Notice(ProgressEvent event, const std::string& message)
{
    const std::lock_guard lock(mutex_);
    display_.Notice(event, message, now_);
}

void ConsoleWindow::Finish(double seconds, int exitCode)
{
    const std::lock_guard lock(mutex_);
    // The last pair has ended only when the run recorded it so (not when it was stopped).
    now_.ended = outcome_.account.pairsDone;
    display_.Finish(now_, {outcome_, seconds, exitCode});
}

} // namespace lumio
