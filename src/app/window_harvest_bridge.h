// The worker's window-side steps, carried over to the window thread. Each call blocks
// the worker until the window has run the step, as if the worker called the window
// directly; the window thread is never blocked by the worker.
//
// The step and its completion pass between the threads under a std::mutex and a
// std::condition_variable; the window thread is woken through a WindowWakeBridge.
#pragma once

#include "app/window_wake_bridge.h"
#include "engine/run/harvestfrontend.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace lumio {

class MainWindow;

class WindowHarvestBridge final : public HarvestFrontEnd {
public:
    // Must be created on the window thread.
    explicit WindowHarvestBridge(MainWindow& window);

    void InitProgress(int maximum) override;
    void StepProgress() override;
    void ShowStatus(const std::string& caption) override;
    void ResumeProgress(int position) override;
    void ShowPause(const std::string& caption, long secondsLeft) override;
    void ShowWarning(const std::string& caption) override;
    // Runs the window's end-of-run handling, then, once the worker no longer waits for
    // the window, asks the window to release the worker.
    void NotifyDone(const RunOutcome& outcome) override;

    // A new worker is about to start.
    void Rearm();
    // The window goes away: steps still to come do nothing, and a step the worker is
    // waiting for is let go (call `DeliverPending` until `WorkerFinished`).
    void Detach();
    // Window thread: finishes a step the worker has handed over, if there is one.
    void DeliverPending();
    // The worker has come back from NotifyDone (or gave up on a detached window).
    bool WorkerFinished() const { return workerFinished_.load(); }

private:
    // Worker: hands `step` to the window thread and waits until it has run there (or
    // was skipped by a detached window); nothing when detached already.
    void OnWindowThread(const std::function<void()>& step);
    // Window thread: takes the handed-over step, runs it unless detached, and lets the
    // worker go on.
    void RunPendingStep();
    // Window thread, on every wake-up: the pending step, then a release asked for.
    void OnWake();

    MainWindow& window_;
    std::mutex mutex_;
    WindowWakeBridge wake_{mutex_, [this] { OnWake(); }};
    std::condition_variable stepFinished_;
    // Guarded by mutex_: the step handed over and not yet taken by the window thread,
    // and whether the step the worker waits for is over.
    const std::function<void()>* pending_ = nullptr;
    bool finished_ = true;
    // Guarded by mutex_: the worker has returned from NotifyDone and may be joined.
    bool releaseRequested_ = false;
    std::atomic<bool> detached_{false};
    std::atomic<bool> workerFinished_{false};
};

} // namespace lumio
