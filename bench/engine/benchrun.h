// What the engine benchmarks share: a window that keeps only the outcome, and engine
// services against a local service with no waits and a fixed date.
#pragma once

#include "common/download.h"
#include "engine/enginedeps.h"
#include "engine/harvestjob.h"
#include "engine/harvestwindow.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lumio::bench {

class SilentWindow : public HarvestWindow {
public:
    std::vector<std::string> areaLines;
    RunOutcome outcome;
    std::vector<std::string> LoadAreaList(const AreaSelection&) override { return areaLines; }
    void InitProgress(int) override {}
    void StepProgress() override {}
    void ShowStatus(const std::string&) override {}
    void NotifyDone(const RunOutcome& done) override { outcome = done; }
};

// The real download against `origin`, waits that take no time, and a fixed date.
inline EngineDeps LocalEngineDeps(const std::string& origin, const std::filesystem::path& scratchFile)
{
    EngineDeps deps;
    deps.origins = {origin, origin, origin, origin};
    deps.scratchFile = scratchFile;
    DownloadOptions options;
    options.refererOrigin = origin;
    deps.download = [options](const std::string& url, const std::filesystem::path& file) {
        return DownloadToFileWithReply(url, file.string(), options);
    };
    deps.wait = [](int) {};
    deps.today = [] { return std::string("20240131"); };
    return deps;
}

// A job of one category over `pairs` cities "City0" …, written to `output`.
inline HarvestJob OneCategoryJob(const std::filesystem::path& output, int pairs, SilentWindow& window)
{
    HarvestJob job;
    job.outputPath = output;
    job.nodeTexts = {" M", " R"};
    job.categoryIndexList = "1,";
    for (int n = 0; n < pairs; ++n)
        window.areaLines.push_back("1" + std::to_string(n) + ",City" + std::to_string(n) + ",35,139");
    return job;
}

} // namespace lumio::bench
