/*
 * Implements the engine test helpers. Fixture and Sjis turn a file name or a UTF-8 literal into
 * the bytes the engine reads. RecordingWindow logs each window callback as one text entry in
 * `calls`, so a test can compare the whole sequence at once. MakeTestServices builds the engine's
 * injected dependencies around one origin. The waits list sits behind a shared_ptr, so the
 * returned TestServices, any copy of it and the wait lambda all append to the same vector.
 */
#include "enginetestsupport.h"

#include "common/codepage.h"
#include "common/download.h"
#include "refdb/refdb.h"
#include "tempdir.h"

namespace lumio::test {

std::string Fixture(const std::string& name)
{
    // LUMIO_ENGINE_FIXTURES is a macro holding the fixtures directory; the name is joined beneath
    // it.
    return ReadFileBytes(std::filesystem::path(LUMIO_ENGINE_FIXTURES) / name);
}

std::string Sjis(const std::string& utf8)
{
    return UTF8ToAnsi(utf8);
}

std::vector<std::string> RecordingWindow::LoadAreaList(const AreaSelection&)
{
    // The call is logged before the error check, so a failing area query still leaves "areas" in
    // the log.
    calls.push_back("areas");
    if (!areaQueryError.empty())
        throw RefDbError(areaQueryError);
    return areaLines;
}

void RecordingWindow::InitProgress(int maximum)
{
    calls.push_back("init " + std::to_string(maximum));
}

void RecordingWindow::StepProgress()
{
    calls.push_back("step");
}

void RecordingWindow::ShowStatus(const std::string& caption)
{
    // The caption is converted to UTF-8 first, so expectations written as UTF-8 literals compare
    // directly; onStatus runs only after the entry is logged.
    const std::string text = ToUTF8(caption);
    calls.push_back("status " + text);
    if (onStatus)
        onStatus(text);
}

void RecordingWindow::NotifyDone(const RunOutcome& outcome)
{
    calls.push_back("done");
    outcomes.push_back(outcome);
}

std::vector<std::string> RecordingWindow::Statuses() const
{
    std::vector<std::string> statuses;
    for (const std::string& call : calls) {
        if (call.starts_with("status "))
            statuses.push_back(call.substr(7));
    }
    return statuses;
}

TestServices MakeTestServices(const std::string& origin, const std::filesystem::path& scratchFile,
                              const std::string& today)
{
    TestServices services;
    // All four origin slots point at the one service under test.
    services.deps.origins = {origin, origin, origin, origin};
    services.deps.scratchFile = scratchFile;
    DownloadOptions options;
    options.refererOrigin = origin;
    options.timeoutMs = 60000; // nothing stalls in these runs; a busy machine must not make it so
    // The lambda captures its own copy of options, so later changes to the local have no effect on
    // downloads.
    services.deps.download = [options](const std::string& url, const std::filesystem::path& file) {
        return DownloadToFileWithReply(url, file.string(), options);
    };
    auto waits = services.waits;
    // The lambda holds a copy of the shared_ptr, so waits recorded during a run show up in
    // services.waits after the return.
    services.deps.wait = [waits](int milliseconds) { waits->push_back(milliseconds); };
    services.deps.today = [today] { return today; };
    return services;
}

} // namespace lumio::test
