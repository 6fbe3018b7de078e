// The worker's window-side steps, carried over to the window thread. Each call blocks
// the worker until the window has run the step, as if the worker called the window
// directly; the window thread is never blocked by the worker.
#pragma once

#include "engine/harvestwindow.h"

#include <QObject>

#include <atomic>

namespace lumio {

class TFrmMain;

class WindowHarvestBridge final : public HarvestWindow {
public:
    // Must be created on the window thread.
    explicit WindowHarvestBridge(TFrmMain& window);

    std::vector<std::string> LoadAreaList(const AreaSelection& selection) override;
    void InitProgress(int maximum) override;
    void StepProgress() override;
    void ShowStatus(const std::string& caption) override;
    // Runs the window's end-of-run handling, then, once the worker no longer waits for
    // the window, asks the window to release the worker.
    void NotifyDone(const RunOutcome& outcome) override;

    // A new worker is about to start.
    void Rearm();
    // The window goes away: steps still to come do nothing, and a step the worker is
    // waiting for is let go (call `DeliverPending` until `WorkerFinished`).
    void Detach();
    void DeliverPending();
    // The worker has come back from NotifyDone (or gave up on a detached window).
    bool WorkerFinished() const { return workerFinished_.load(); }

private:
    // Runs `step` on the window thread and waits for it; nothing when detached.
    template <class Step>
    void OnWindowThread(Step&& step);

    TFrmMain& window_;
    // Lives on the window thread; the steps are delivered to it.
    QObject relay_;
    std::atomic<bool> detached_{false};
    std::atomic<bool> workerFinished_{false};
};

} // namespace lumio
