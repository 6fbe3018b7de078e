#include "wholerun.h"

#include "engine/run/harvestworker.h"
#include "recordingwindow.h"
#include "tempdir.h"

#include <atomic>
#include <memory>

namespace lumio::test {

WholeRunResult RunWhole(const HarvestJob& job, const std::vector<std::string>& areaLines, EngineDeps deps,
                        StopPlan stop)
{
    RecordingWindow window(areaLines);
    const HarvestJob started = window.WithAreaLines(job);
    // The worker is made after the hooks that stop it, so they reach it through this.
    auto worker = std::make_shared<std::atomic<HarvestWorker*>>(nullptr);
    auto requests = std::make_shared<std::atomic<std::size_t>>(0);
    const DownloadFn download = deps.download;
    deps.download = [=](const std::string& url, const std::filesystem::path& file) {
        const DownloadReply answered = download(url, file);
        const std::size_t made = ++*requests;
        if (stop.kind == StopPlan::Kind::AfterRequests && made == stop.count)
            worker->load()->Terminate();
        return answered;
    };
    if (stop.kind == StopPlan::Kind::AfterWindowSteps) {
        window.onStep = [=](std::size_t steps) {
            if (steps == stop.count)
                worker->load()->Terminate();
        };
    }
    {
        HarvestWorker thread(started, window, deps);
        worker->store(&thread);
        thread.Start();
        thread.Join();
    }
    WholeRunResult result;
    result.outcomes = window.outcomes;
    result.calls = window.calls;
    result.statuses = window.Statuses();
    // Only a regular file is read back: a device such as /dev/full never ends.
    if (std::filesystem::is_regular_file(job.outputPath)) {
        result.csvBytes = ReadFileBytes(job.outputPath);
        result.csvFault = CheckCsvFile(result.csvBytes, result.csv);
    } else {
        result.csvFault = "the output is not a regular file";
    }
    result.scratchLeft = std::filesystem::exists(deps.scratchFile);
    result.requests = requests->load();
    return result;
}

} // namespace lumio::test
