#include "enginedeps.h"

#include "common/apppaths.h"
#include "common/download.h"
#include "common/exepath.h"

#include <chrono>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace lumio {

ServiceOrigins OriginsOf(const ServiceHosts& hosts)
{
    return {ServiceOrigin(hosts.WebHost), ServiceOrigin(hosts.PlaceHost), ServiceOrigin(hosts.LocalSearchHost),
            ServiceOrigin(hosts.PostalHost)};
}

EngineDeps ProductionEngineDeps(const ServiceOrigins& origins, const std::filesystem::path& scratchFile,
                                long timeoutMs)
{
    EngineDeps deps;
    deps.origins = origins;
    deps.scratchFile = scratchFile;
    DownloadOptions options;
    options.refererOrigin = origins.localSearch;
    options.timeoutMs = timeoutMs;
    deps.download = [options](const std::string& url, const std::filesystem::path& file) {
        return DownloadToFile(url, file.string(), options);
    };
    deps.wait = [](int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    };
    deps.today = LocalDateYyyymmdd;
    return deps;
}

std::filesystem::path DefaultScratchFile()
{
    return ScratchFile(AppPathsFor(ExecutableDir()), getpid());
}

std::string LocalDateYyyymmdd()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

} // namespace lumio
