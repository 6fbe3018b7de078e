#include "runhooks.h"

#include "runnerconfig.h"

namespace lumio {

void CheckJournalOptions(const RunnerOptions& options)
{
    if (options.resume)
        throw RunnerUsageError("--resume: この版は実行の続きの記録を持ちません。");
    if (options.reportFile)
        throw RunnerUsageError("--report: この版は実行の記録を書き込めません。");
}

HarvestJob ResumedJob(const RunnerOptions& /*options*/, RefDatabase& /*database*/,
                      const std::filesystem::path& outputFile)
{
    throw RunnerConfigError("続きを取得する記録がありません: " + outputFile.string() + ".journal");
}

int AfterRun(const RunnerOptions& /*options*/, const RunOutcome& /*outcome*/, int exitCode, std::ostream& /*err*/)
{
    return exitCode;
}

} // namespace lumio
