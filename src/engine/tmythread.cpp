/*
 * Runs one harvest job on its own thread. Start launches Execute, which drives a HarvestRun with
 * the shared stop flag and found counter. It then removes the scratch file, clears bRunning and
 * hands the outcome to the window.
 */
#include "tmythread.h"

#include "harvestrun.h"

#include <exception>
#include <filesystem>

namespace lumio {

TMyThread::TMyThread(HarvestJob job, HarvestWindow& window, EngineDeps deps)
    : job_(std::move(job)), window_(window), deps_(std::move(deps))
{
}

TMyThread::~TMyThread()
{
    Terminate();
    Join();
}

void TMyThread::Start()
{
    thread_ = std::thread([this] { Execute(); });
}

void TMyThread::Join()
{
    // Joining from the worker thread itself would throw, so that case is skipped.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void TMyThread::Execute()
{
    bRunning.store(true);
    iFound.store(0);
    RunOutcome outcome;
    try {
        HarvestRun run(job_, window_, deps_, stopRequested_, iFound);
        outcome = run.RunJob();
    } catch (const std::exception& error) {
        // Whatever went wrong, the end-of-run steps below still give the window back.
        outcome.iFound = iFound.load();
        outcome.stopped = Terminated();
        outcome.failure = RunFailure::OutputWriteFailed;
        outcome.failureMessage = std::string("取得処理を続けられませんでした。\n") + error.what();
    }
    std::error_code ignored;
    // Errors while removing the scratch file are ignored, so NotifyDone is still reached.
    std::filesystem::remove(deps_.scratchFile, ignored);
    bRunning.store(false);
    window_.NotifyDone(outcome);
}

} // namespace lumio
