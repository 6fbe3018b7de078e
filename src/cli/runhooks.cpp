#include "runhooks.h"

#include "common/atomicfile.h"
#include "engine/resumejob.h"
#include "engine/runaccount.h"
#include "runner.h"
#include "runnerconfig.h"

namespace lumio {

HarvestJob ResumedJob(const RunnerOptions& /*options*/, RefDatabase& /*database*/,
                      const std::filesystem::path& outputFile)
{
    std::optional<RunJournal> journal;
    try {
        journal = ReadJournal(outputFile);
    } catch (const JournalError& error) {
        throw RunnerConfigError(error.what());
    }
    if (!journal)
        throw RunnerConfigError("続きを取得する途中経過の記録がありません: " + JournalPathFor(outputFile).string());
    if (const std::string problem = ResumeProblem(*journal); !problem.empty())
        throw RunnerConfigError(problem);
    return JobToContinue(*journal);
}

int AfterRun(const RunnerOptions& options, const RunOutcome& outcome, int exitCode, std::ostream& err)
{
    const std::string hint = "lumiomap-harvest --resume " + outcome.account.output;
    if (options.progress != ProgressMode::Json)
        err << AccountText(outcome.account, hint) << std::flush;
    if (options.reportFile) {
        if (ReplaceFileAtomically(*options.reportFile, AccountJson(outcome.account) + "\n") != 0) {
            err << "実行の記録を書き込めませんでした: " << options.reportFile->string() << '\n';
            return kExitOutputError;
        }
    }
    return exitCode;
}

} // namespace lumio
