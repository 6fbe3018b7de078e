// A window for runs of the worker in tests: puts its area lines into the job, as a front
// end does before it starts the worker, records every step the worker asks of it, in
// order, as text, and can act at any step (for example to request a stop).
#pragma once

#include "engine/run/harvestfrontend.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace lumio::test {

class RecordingWindow : public HarvestFrontEnd {
public:
    RecordingWindow() = default;
    explicit RecordingWindow(std::vector<std::string> lines) : areaLines(std::move(lines)) {}

    std::vector<std::string> areaLines; // UTF-8, as a front end builds them
    // "init N", "resume N", "step", "status <caption in UTF-8>", "done"
    std::vector<std::string> calls;
    std::vector<RunOutcome> outcomes; // one per NotifyDone
    // Runs after each step is recorded, with the number of steps so far (from 1).
    std::function<void(std::size_t)> onStep;
    // Runs inside ShowStatus with the caption (UTF-8), after onStep.
    std::function<void(const std::string&)> onStatus;
    // When set, the database of WithAreaLines fails with this message.
    std::string areaQueryError;

    // `job` as this front end hands it to the worker: a new run with its area lines, or
    // with the failure PutAreaLines records for a database that throws areaQueryError;
    // a continued run as it is.
    HarvestJob WithAreaLines(HarvestJob job);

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
