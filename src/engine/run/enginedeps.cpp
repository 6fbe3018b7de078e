#include "engine/run/enginedeps.h"

#include "common/apppaths.h"
#include "common/download.h"
#include "common/exepath.h"

#include <algorithm>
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

EngineDeps ProductionEngineDeps(const ServiceOrigins& origins, const std::filesystem::path& scratchFile, long timeoutMs)
{
    EngineDeps deps;
    deps.origins = origins;
    deps.scratchFile = scratchFile;
    DownloadOptions options;
    options.refererOrigin = origins.localSearch;
    options.timeoutMs = timeoutMs;
    deps.download = [options](const std::string& url, const std::filesystem::path& file) {
        return DownloadToFileWithReply(url, file.string(), options);
    };
    deps.wait = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
    deps.pause = [](int milliseconds, const std::atomic<bool>& stop) {
        // Short naps, so that a stop request ends a pause at once.
        constexpr auto kNap = std::chrono::milliseconds(50);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!stop.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(kNap, end - std::chrono::steady_clock::now()));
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
