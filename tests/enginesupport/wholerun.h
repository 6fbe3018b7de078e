// One whole run of the worker with a RecordingWindow, and what it left behind.
#pragma once

#include "csvcheck.h"
#include "engine/model/harvestjob.h"
#include "engine/run/enginedeps.h"
#include "engine/run/harvestfrontend.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lumio::test {

// When the run is asked to stop: after the n-th window step, or once the n-th request
// has returned (the stop then comes while the worker waits to read the reply).
struct StopPlan {
    enum class Kind { Never, AfterWindowSteps, AfterRequests };
    Kind kind = Kind::Never;
    std::size_t count = 0;
};

struct WholeRunResult {
    std::vector<RunOutcome> outcomes;  // one per NotifyDone
    std::vector<std::string> calls;    // the window steps, see RecordingWindow::calls
    std::vector<std::string> statuses; // the status captions (UTF-8)
    std::string csvBytes;
    std::string csvFault; // empty when the file is well formed
    CsvFile csv;
    bool scratchLeft = false;
    std::size_t requests = 0;
};

// Runs `job` on a worker thread of its own, as the window does, and waits for it.
WholeRunResult RunWhole(const HarvestJob& job, const std::vector<std::string>& areaLines, EngineDeps deps,
                        StopPlan stop = {});

} // namespace lumio::test
