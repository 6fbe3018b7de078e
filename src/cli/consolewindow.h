// The run's window-side steps for the headless runner: progress on stderr in UTF-8,
// through the display the command line chose.
#pragma once

#include "cli/progressdisplay.h"
#include "engine/run/harvestfrontend.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

namespace lumio {

class ConsoleWindow : public HarvestFrontEnd {
public:
    explicit ConsoleWindow(ProgressDisplay& display) : display_(display) {}

    void InitProgress(int maximum) override;
    void StepProgress() override;
    void ShowStatus(const std::string& caption) override;
    void ShowCounts(const RunCounts& counts) override;
    void ResumeProgress(int position) override;
    void ShowPause(const std::string& caption, long secondsLeft) override;
    void ShowWarning(const std::string& caption) override;
    void NotifyDone(const RunOutcome& outcome) override;

    // A message beside the progress, from any thread (the stop request, a pause).
    void Notice(ProgressEvent event, const std::string& message);
    // The last lines, once the worker has ended.
    void Finish(double seconds, int exitCode);

    bool Done() const { return done_.load(); }
    const RunOutcome& Outcome() const { return outcome_; }

private:
    ProgressDisplay& display_;
    // The worker's steps and the main thread's notices both write to the display.
    std::mutex mutex_;
    ProgressSnapshot now_;
    // From the start of the first pair, as the window's estimate counts.
    std::optional<std::chrono::steady_clock::time_point> firstPairStarted_;
    // Pairs that had ended before this process (a continued run): not in its estimate.
    int resumedAt_ = 0;
    // The seconds left at the last pause step: a pause is announced once, when it starts.
    long lastPauseLeft_ = 0;
    RunOutcome outcome_;
    std::atomic<bool> done_{false};
};

} // namespace lumio
