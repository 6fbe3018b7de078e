/*
 * Runs one harvest job on its own thread or on the caller's, building a fresh HarvestRun for each
 * Execute so that no run state carries over. Whatever happens, Execute ends the same way: it
 * deletes the scratch file, clears runActive and hands the outcome to NotifyDone. The destructor
 * sets the stop flag before joining, so a live run ends at its next check point.
 */
#include "engine/run/harvestworker.h"

#include "engine/run/harvestrun_p.h"

#include <exception>
#include <filesystem>

namespace lumio {

HarvestWorker::HarvestWorker(HarvestJob job, HarvestFrontEnd& frontEnd, EngineDeps deps)
    : job_(std::move(job)), frontEnd_(frontEnd), deps_(std::move(deps))
{
}

HarvestWorker::~HarvestWorker()
{
    Terminate();
    Join();
}

void HarvestWorker::Start()
{
    thread_ = std::thread([this] { Execute(); });
}

void HarvestWorker::Join()
{
    // Joining from the worker's own thread is skipped, because std::thread::join on itself throws.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void HarvestWorker::Execute()
{
    runActive.store(true);
    result.store(RunResult::NothingFound);
    RunOutcome outcome;
    try {
        HarvestRun run(job_, frontEnd_, deps_, stopRequested_, result);
        outcome = run.RunJob();
    } catch (const std::exception& error) {
        // Whatever went wrong, the end-of-run steps below still give the front end back.
        outcome.result = result.load();
        outcome.stopped = Terminated();
        // Every escaping exception is reported as a write failure, whatever its cause.
        outcome.failure = RunFailure::OutputWriteFailed;
        outcome.failureMessage = std::string("取得処理を続けられませんでした。\n") + error.what();
    }
    std::error_code ignored;
    std::filesystem::remove(deps_.scratchFile, ignored);
    runActive.store(false);
    frontEnd_.NotifyDone(outcome);
}

} // namespace lumio
