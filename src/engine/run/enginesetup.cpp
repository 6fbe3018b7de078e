#include "engine/run/enginesetup.h"

namespace lumio {

EngineDeps RunEngineDeps(const ServiceHosts& hosts, const std::filesystem::path& scratchFile,
                         const EngineDepsFactory& factory)
{
    const ServiceOrigins origins = OriginsOf(hosts);
    EngineDeps deps = factory ? factory(origins, scratchFile) : ProductionEngineDeps(origins, scratchFile);
    // How long an outage is paused through is the user's setting, whatever the services.
    deps.outageBudgetSeconds = static_cast<long>(hosts.OutageMinutes) * 60;
    return deps;
}

} // namespace lumio
