// The services of a run, set up from the [Service] settings the same way by the window
// and the runner.
#pragma once

#include "common/servicehosts.h"
#include "engine/run/enginedeps.h"

#include <filesystem>
#include <functional>

namespace lumio {

// Builds the services of a run from the [Service] origins and the scratch file.
using EngineDepsFactory =
    std::function<EngineDeps(const ServiceOrigins& origins, const std::filesystem::path& scratchFile)>;

// The services of a run on `hosts`: those of `factory` when given (tests record the waits
// instead), else the production ones; either way an outage is paused through for the
// user's OutageMinutes.
EngineDeps RunEngineDeps(const ServiceHosts& hosts, const std::filesystem::path& scratchFile,
                         const EngineDepsFactory& factory = {});

} // namespace lumio
