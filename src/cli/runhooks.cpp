#include "cli/runhooks.h"

#include "cli/runnerconfig.h"
#include "common/atomicfile.h"
#include "engine/account/runaccount.h"
#include "engine/run/jobsources.h"

#include <utility>

namespace lumio {
namespace {

// `word` as the shell reads it back: as it is when it holds no character the shell
// treats specially (bytes of other scripts are plain), otherwise in single quotes.
std::string ShellWord(const std::string& word)
{
    constexpr std::string_view kPlain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.,/:+=@%";
    bool plain = !word.empty();
    for (const char c : word)
        plain = plain && (static_cast<unsigned char>(c) >= 0x80 || kPlain.find(c) != std::string_view::npos);
    if (plain)
        return word;
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Whether the run got as far as its output: one refused before (by the lock, the journal,
// the scratch folder or the town data) has touched no file, and an account of it would
// describe a file it never opened.
bool ReachedItsOutput(RunFailure failure)
{
    switch (failure) {
    case RunFailure::None:
    case RunFailure::OutputWriteFailed:
    case RunFailure::AreaQueryFailed:
        return true;
    case RunFailure::OutputNotCreatable:
    case RunFailure::OutputInUse:
    case RunFailure::ResumeRefused:
    case RunFailure::ScratchNotWritable:
    case RunFailure::OutputLockFailed:
    case RunFailure::TownDataMissing:
        break;
    }
    return false;
}

} // namespace

HarvestJob ResumedJob(const std::filesystem::path& outputFile)
{
    JournalSource source = JobFromJournal(outputFile);
    if (!source.job)
        throw RunnerConfigError(source.problem);
    return std::move(*source.job);
}

std::string ResumeCommand(const RunnerOptions& options, const std::string& output)
{
    std::string command = "lumiomap-harvest ";
    if (options.settingsFile)
        command += "--settings " + ShellWord(std::filesystem::absolute(*options.settingsFile).string()) + " ";
    return command + "--resume " + ShellWord(output);
}

std::string WriteAccountFile(const RunnerOptions& options, const RunOutcome& outcome)
{
    if (!options.accountFile || ReplaceFileAtomically(*options.accountFile, AccountJson(outcome.account) + "\n") == 0)
        return {};
    return "実行の記録を書き込めませんでした: " + options.accountFile->string();
}

void PrintAccount(const RunnerOptions& options, const RunOutcome& outcome, std::ostream& err)
{
    // A run refused before its output says why in its last lines, and that is all there is.
    if (options.progress == ProgressMode::Json || !ReachedItsOutput(outcome.failure))
        return;
    // The hint only where there is something to continue.
    const std::string hint = outcome.account.resumable ? ResumeCommand(options, outcome.account.output) : "";
    err << AccountText(outcome.account, hint) << std::flush;
}

} // namespace lumio
