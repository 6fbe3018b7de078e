/*
 * Carries each worker call over to the window thread and blocks the worker until the step has run
 * there. A step passes as a pointer to the worker's own function object, under mutex_, and the
 * window thread is woken through wake_. The window thread runs it in RunPendingStep, then sets
 * finished_ and wakes the waiting worker. NotifyDone additionally asks, on a later wake-up, that
 * the window release the worker. Rearm readies the bridge for a new worker, and Detach turns later
 * steps into no-ops.
 */
#include "app/window_harvest_bridge.h"

#include "app/mainwindow.h"

#include <utility>

namespace lumio {

WindowHarvestBridge::WindowHarvestBridge(MainWindow& window) : window_(window)
{
}

void WindowHarvestBridge::OnWake()
{
    // The step comes first, so that a release asked for in the same wake-up follows the end-of-run
    // handling it belongs to.
    RunPendingStep();
    std::unique_lock lock(mutex_);
    const bool release = std::exchange(releaseRequested_, false);
    lock.unlock();
    if (release)
        window_.ReleaseWorker();
}

void WindowHarvestBridge::OnWindowThread(const std::function<void()>& step)
{
    if (detached_.load())
        return;
    // On the window thread itself the step runs at once, because waiting for a wake-up there would
    // block the only thread that could deliver it.
    if (wake_.OnWindowThread()) {
        step();
        return;
    }
    std::unique_lock lock(mutex_);
    // The pointer stays valid because this call does not return until finished_ is set.
    pending_ = &step;
    finished_ = false;
    wake_.Wake(lock);
    lock.lock();
    stepFinished_.wait(lock, [this] { return finished_; });
}

void WindowHarvestBridge::RunPendingStep()
{
    std::unique_lock lock(mutex_);
    // Taken at once: a nested event loop inside the step (a message box) may deliver a
    // stale wake-up, which then finds nothing to run.
    const std::function<void()>* step = std::exchange(pending_, nullptr);
    lock.unlock();
    if (!step)
        return;
    // A detached window skips the step but still sets finished_ below, so the worker is let go
    // instead of waiting forever.
    if (!detached_.load())
        (*step)();
    lock.lock();
    finished_ = true;
    lock.unlock();
    stepFinished_.notify_all();
}

void WindowHarvestBridge::InitProgress(int maximum)
{
    OnWindowThread([&] { window_.InitProgress(maximum); });
}

void WindowHarvestBridge::StepProgress()
{
    OnWindowThread([&] { window_.StepProgress(); });
}

void WindowHarvestBridge::ShowStatus(const std::string& caption)
{
    const QString text = QString::fromStdString(caption);
    OnWindowThread([&] { window_.ShowStatus(text); });
}

void WindowHarvestBridge::ResumeProgress(int position)
{
    OnWindowThread([&] { window_.ResumeProgress(position); });
}

void WindowHarvestBridge::ShowPause(const std::string& caption, long secondsLeft)
{
    const QString text = QString::fromStdString(caption);
    OnWindowThread([&] { window_.ShowPause(text, secondsLeft); });
}

void WindowHarvestBridge::ShowWarning(const std::string& caption)
{
    const QString text = QString::fromStdString(caption);
    OnWindowThread([&] { window_.ShowWarning(text); });
}

void WindowHarvestBridge::NotifyDone(const RunOutcome& outcome)
{
    OnWindowThread([&] { window_.NotifyDone(outcome); });
    // Set only after the window's end-of-run step has returned, so WorkerFinished never turns true
    // while the worker still waits on the window.
    workerFinished_.store(true);
    // Queued: it runs after this worker has stopped waiting, so the window can join it
    // without waiting for itself.
    if (!detached_.load()) {
        std::unique_lock lock(mutex_);
        releaseRequested_ = true;
        wake_.Wake(lock);
    }
}

void WindowHarvestBridge::Rearm()
{
    {
        const std::lock_guard lock(mutex_);
        releaseRequested_ = false;
    }
    // The flags are cleared only here, so a bridge detached for one worker stays silent until the
    // next one is armed.
    detached_.store(false);
    workerFinished_.store(false);
}

void WindowHarvestBridge::Detach()
{
    detached_.store(true);
}

void WindowHarvestBridge::DeliverPending()
{
    RunPendingStep();
}

} // namespace lumio
