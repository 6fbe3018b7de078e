// A window for whole runs: gives the area lines, records every step the worker asks of
// it, and can act at any step (for example to request a stop).
#pragma once

#include "engine/enginedeps.h"
#include "engine/harvestwindow.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumio::test {

class RunWindow : public HarvestWindow {
public:
    explicit RunWindow(std::vector<std::string> areaLines) : areaLines_(std::move(areaLines)) {}

    // Runs after each step is recorded, with the number of steps so far (from 1).
    std::function<void(std::size_t)> onStep;

    std::vector<std::string> LoadAreaList(const AreaSelection& selection) override;
    void InitProgress(int maximum) override;
    void StepProgress() override;
    void ResumeProgress(int position) override;
    void ShowStatus(const std::string& caption) override;
    void NotifyDone(const RunOutcome& outcome) override;

    // "areas", "init N", "resume N", "step", "status <caption in UTF-8>", "done"
    const std::vector<std::string>& Calls() const { return calls_; }
    std::vector<std::string> Statuses() const;
    const std::vector<RunOutcome>& Outcomes() const { return outcomes_; }

private:
    void Record(std::string call);

    std::vector<std::string> areaLines_;
    std::vector<std::string> calls_;
    std::vector<RunOutcome> outcomes_;
};

// Engine services against `origin` with the real download and the given time-out,
// waits that are recorded instead of slept, and a fixed date.
struct RunServices {
    EngineDeps deps;
    std::shared_ptr<std::vector<int>> waits = std::make_shared<std::vector<int>>();
};
RunServices MakeRunServices(const ServiceOrigins& origins, const std::filesystem::path& scratchFile,
                            long timeoutMs);
// The same with a time-out of its own for each request URL: a short one only where a
// stall is what is tested, so that a busy machine never turns a healthy reply into one.
using TimeoutForUrl = std::function<long(const std::string& url)>;
RunServices MakeRunServices(const ServiceOrigins& origins, const std::filesystem::path& scratchFile,
                            TimeoutForUrl timeoutFor);
ServiceOrigins SameOrigins(const std::string& origin);

} // namespace lumio::test
