// The run's report page, written beside the output once the run's account is whole.
#include "engine/files/fileownership.h"
#include "engine/report/reportpage.h"
#include "engine/run/harvestrun_p.h"

namespace lumio {

void HarvestRun::WriteReportPage()
{
    // A run refused before its walk has no file to report on.
    if (!job_.reportPage || walk_.empty())
        return;
    RunAccount& account = outcome_.account;
    ReportInput input =
        CollectReportInput(account, walk_, areaLines_, job_.outputPath, pairRows_, currentPair_, history_.Marks());
    input.generatedAt = HistoryTimestamp();
    const HistoryDifferences& sample = history_.Sample();
    input.addedSample = sample.added;
    input.changedSample = sample.changed;
    input.notListedSample = sample.notListed;
    const std::filesystem::path page = ReportPagePathFor(job_.outputPath);
    // A page of that name that this program did not write for the output is left alone.
    if (std::string problem = ReplaceOwnFile({page, BesideKind::ReportPage}, job_.outputPath, ReportPageHtml(input),
                                             job_.historyFile, "レポート");
        !problem.empty())
        account.reportPageProblem = std::move(problem);
    else
        account.reportPage = page.string();
}

} // namespace lumio
