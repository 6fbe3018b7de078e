// A window for runs of the worker in tests: gives the area lines, records every step the
// worker asks of it, in order, as text, and can act at any step (for example to request
// a stop).
#pragma once

#include "engine/harvestwindow.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace lumio::test {

class RecordingWindow : public HarvestWindow {
public:
    RecordingWindow() = default;
    explicit RecordingWindow(std::vector<std::string> lines) : areaLines(std::move(lines)) {}

    std::vector<std::string> areaLines;
    // "areas", "init N", "resume N", "step", "status <caption in UTF-8>", "done"
    std::vector<std::string> calls;
    std::vector<RunOutcome> outcomes; // one per NotifyDone
    // Runs after each step is recorded, with the number of steps so far (from 1).
    std::function<void(std::size_t)> onStep;
    // Runs inside ShowStatus with the caption (UTF-8), after onStep.
    std::function<void(const std::string&)> onStatus;
    // Thrown by LoadAreaList when set.
    std::string areaQueryError;

    std::vector<std::string> LoadAreaList(const AreaSelection& selection) override;
    void InitProgress(int maximum) override;
    void StepProgress() override;
    void ResumeProgress(int position) override;
    void ShowStatus(const std::string& caption) override;
    void NotifyDone(const RunOutcome& outcome) override;

    // The status captions (UTF-8), in order.
    std::vector<std::string> Statuses() const;

private:
    void Record(std::string call);
};

} // namespace lumio::test
