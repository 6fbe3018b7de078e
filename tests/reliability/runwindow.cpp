#include "runwindow.h"

#include "common/codepage.h"
#include "common/download.h"

namespace lumio::test {

std::vector<std::string> RunWindow::LoadAreaList(const AreaSelection&)
{
    Record("areas");
    return areaLines_;
}

void RunWindow::InitProgress(int maximum)
{
    Record("init " + std::to_string(maximum));
}

void RunWindow::ResumeProgress(int position)
{
    Record("resume " + std::to_string(position));
}

void RunWindow::StepProgress()
{
    Record("step");
}

void RunWindow::ShowStatus(const std::string& caption)
{
    Record("status " + ToUTF8(caption));
}

void RunWindow::NotifyDone(const RunOutcome& outcome)
{
    outcomes_.push_back(outcome);
    Record("done");
}

std::vector<std::string> RunWindow::Statuses() const
{
    std::vector<std::string> statuses;
    for (const std::string& call : calls_) {
        if (call.starts_with("status "))
            statuses.push_back(call.substr(7));
    }
    return statuses;
}

void RunWindow::Record(std::string call)
{
    calls_.push_back(std::move(call));
    if (onStep)
        onStep(calls_.size());
}

RunServices MakeRunServices(const ServiceOrigins& origins, const std::filesystem::path& scratchFile,
                            long timeoutMs)
{
    return MakeRunServices(origins, scratchFile, [timeoutMs](const std::string&) { return timeoutMs; });
}

RunServices MakeRunServices(const ServiceOrigins& origins, const std::filesystem::path& scratchFile,
                            TimeoutForUrl timeoutFor)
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
    services.deps.today = [] { return std::string("20240131"); };
    return services;
}

ServiceOrigins SameOrigins(const std::string& origin)
{
    return {origin, origin, origin, origin};
}

} // namespace lumio::test
