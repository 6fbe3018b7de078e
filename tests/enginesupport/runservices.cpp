#include "runservices.h"

#include "common/download.h"

namespace lumio::test {

RunServices MakeRunServices(const ServiceOrigins& origins, const std::filesystem::path& scratchFile,
                            TimeoutForUrl timeoutFor, const std::string& today)
{
    RunServices services;
    services.deps.origins = origins;
    services.deps.scratchFile = scratchFile;
    DownloadOptions options;
    options.refererOrigin = origins.localSearch;
    services.deps.download = [options, timeoutFor](const std::string& url, const std::filesystem::path& file) {
        DownloadOptions forThisUrl = options;
        forThisUrl.timeoutMs = timeoutFor(url);
        return DownloadToFileWithReply(url, file.string(), forThisUrl);
    };
    auto waits = services.waits;
    services.deps.wait = [waits](int milliseconds) { waits->push_back(milliseconds); };
    services.deps.today = [today] { return today; };
    return services;
}

RunServices MakeRunServices(const ServiceOrigins& origins, const std::filesystem::path& scratchFile, long timeoutMs)
{
    return MakeRunServices(origins, scratchFile, [timeoutMs](const std::string&) { return timeoutMs; });
}

RunServices MakeRunServices(const std::string& origin, const std::filesystem::path& scratchFile,
                            const std::string& today)
{
    return MakeRunServices(
        SameOrigins(origin), scratchFile, [](const std::string&) { return kNoStallTimeoutMs; }, today);
}

ServiceOrigins SameOrigins(const std::string& origin)
{
    return {origin, origin, origin, origin};
}

} // namespace lumio::test
