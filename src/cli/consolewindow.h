// The run's window-side steps for the headless runner: progress on stderr in UTF-8.
#pragma once

#include "engine/harvestwindow.h"
#include "refdb/refdb.h"

#include <atomic>
#include <ostream>

namespace lumio {

class ConsoleWindow : public HarvestWindow {
public:
    ConsoleWindow(RefDatabase& database, std::ostream& log) : database_(database), log_(log) {}

    std::vector<std::string> LoadAreaList(const AreaSelection& selection) override;
    void InitProgress(int maximum) override;
    void StepProgress() override;
    void ShowStatus(const std::string& caption) override;
    void NotifyDone(const RunOutcome& outcome) override;

    bool Done() const { return done_.load(); }
    const RunOutcome& Outcome() const { return outcome_; }

private:
    RefDatabase& database_;
    std::ostream& log_;
    int pairsTotal_ = 0;
    int pairsStarted_ = 0;
    RunOutcome outcome_;
    std::atomic<bool> done_{false};
};

} // namespace lumio
