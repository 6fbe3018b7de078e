// Shared pieces of the engine tests: fixtures, a recording window, injected services.
#pragma once

#include "engine/enginedeps.h"
#include "engine/harvestwindow.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace lumio::test {

// The bytes of tests/engine/fixtures/<name>.
std::string Fixture(const std::string& name);

// Code page 932 bytes of a UTF-8 literal (test data is written in UTF-8).
std::string Sjis(const std::string& utf8);

// Records every step the worker asks of the window, in order, as text.
class RecordingWindow : public HarvestWindow {
public:
    std::vector<std::string> areaLines;
    std::vector<std::string> calls;      // "init 6", "step", "status <caption in UTF-8>", "done"
    std::vector<RunOutcome> outcomes;
    // Runs inside ShowStatus with the caption (UTF-8), e.g. to request a stop.
    std::function<void(const std::string&)> onStatus;
    // Thrown by LoadAreaList when set.
    std::string areaQueryError;

    std::vector<std::string> LoadAreaList(const AreaSelection& selection) override;
    void InitProgress(int maximum) override;
    void StepProgress() override;
    void ShowStatus(const std::string& caption) override;
    void NotifyDone(const RunOutcome& outcome) override;

    std::vector<std::string> Statuses() const;
};

// Engine services against `origin` with the real download, recorded waits and a fixed date.
struct TestServices {
    EngineDeps deps;
    std::shared_ptr<std::vector<int>> waits = std::make_shared<std::vector<int>>();
};
TestServices MakeTestServices(const std::string& origin, const std::filesystem::path& scratchFile,
                              const std::string& today = "20240131");

} // namespace lumio::test
