// The run's report page, written beside the output once the run's account is whole.
#include "common/atomicfile.h"
#include "common/scratchfiles.h"
#include "harvestrun_p.h"
#include "reportpage.h"

namespace lumio {

void HarvestRun::WriteReportPage()
{
    // A run refused before its walk has no file to report on.
    if (!job_.reportPage || walk_.empty())
        return;
    RunAccount& account = outcome_.account;
    ReportInput input = CollectReportInput(account, walk_, areaLines_, job_.outputPath, pairRows_, currentPair_);
    input.generatedAt = HistoryTimestamp();
    const HistoryDifferences& sample = history_.Sample();
    input.addedSample = sample.added;
    input.changedSample = sample.changed;
    input.notListedSample = sample.notListed;
    const std::filesystem::path page = ReportPagePathFor(job_.outputPath);
    if (const int error = ReplaceFileAtomically(page, ReportPageHtml(input)); error != 0)
        account.reportPageProblem = "レポートを書き込めません（" + ErrorText(error) + "）: " + page.string();
    else
        account.reportPage = page.string();
}

} // namespace lumio
