// The worker thread of a run.
#pragma once

#include "engine/model/harvestjob.h"
#include "engine/run/enginedeps.h"
#include "engine/run/harvestfrontend.h"

#include <atomic>
#include <thread>

namespace lumio {

class HarvestWorker {
public:
    // Keeps a reference to `frontEnd`, which must outlive the worker.
    HarvestWorker(HarvestJob job, HarvestFrontEnd& frontEnd, EngineDeps deps);
    // Asks a running worker to stop and joins it. Never call from inside NotifyDone.
    ~HarvestWorker();

    HarvestWorker(const HarvestWorker&) = delete;
    HarvestWorker& operator=(const HarvestWorker&) = delete;

    // Starts the thread body on a new thread. Call at most once.
    void Start();
    // Runs the thread body on the calling thread (headless use and tests).
    void Execute();
    // The stop request: the run ends at its next check point and keeps its rows.
    void Terminate() { stopRequested_.store(true); }
    bool Terminated() const { return stopRequested_.load(); }
    // Waits for a started thread body to return.
    void Join();

    // True from the first step of the thread body until just before NotifyDone.
    std::atomic<bool> runActive{false};
    // NothingFound at the start, RowsWritten once a row is in the file, ServiceUnreachable
    // at the end of a run that could not reach the service.
    std::atomic<RunResult> result{RunResult::NothingFound};

private:
    HarvestJob job_;
    HarvestFrontEnd& frontEnd_;
    EngineDeps deps_;
    std::atomic<bool> stopRequested_{false};
    std::thread thread_;
};

} // namespace lumio
