#include "resumejob.h"

#include "common/atomicfile.h"
#include "pairplan.h"

#include <fstream>
#include <iterator>

namespace lumio {

std::string ResumeProblem(const RunJournal& journal)
{
    const std::string file = journal.job.sSavePath.string();
    if (journal.programVersion != ProgramVersion())
        return "途中経過の記録 " + JournalPathFor(journal.job.sSavePath).string() + " は別のバージョン（"
             + journal.programVersion + "）で作られたため、続きから再開できません。";
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(journal.job.sSavePath, error);
    if (error)
        return "出力ファイル " + file + " が見つからないため、続きから再開できません。";
    if (!journal.done.empty() && size < journal.done.back().csvBytes)
        return "出力ファイル " + file + " が途中経過の記録より短いため、続きから再開できません。";
    return {};
}

HarvestJob JobToContinue(const RunJournal& journal)
{
    HarvestJob job = journal.job;
    job.resume = ResumePoint{journal.areaLines, journal.done};
    return job;
}

ResumeSummary SummarizeJournal(const RunJournal& journal)
{
    ResumeSummary summary;
    const PairPlan plan = PlanPairs(journal.areaLines, journal.job);
    const PairSlice slice = SliceOfJob(plan.pairs.size(), journal.job);
    summary.pairsTotal = static_cast<int>(slice.end - slice.first);
    if (!journal.done.empty()) {
        summary.pairsDone = static_cast<int>(journal.done.back().pairIndex + 1);
        summary.rows = journal.done.back().rows;
    }
    return summary;
}

std::filesystem::path LastRunRecordFor(const std::filesystem::path& settingsFile)
{
    std::filesystem::path path = settingsFile;
    path += ".lastrun";
    return path;
}

bool RecordLastRun(const std::filesystem::path& settingsFile, const std::filesystem::path& output)
{
    return ReplaceFileAtomically(LastRunRecordFor(settingsFile), std::filesystem::absolute(output).string() + "\n") == 0;
}

std::optional<std::filesystem::path> InterruptedLastRun(const std::filesystem::path& settingsFile)
{
    std::ifstream in(LastRunRecordFor(settingsFile), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line.empty())
        return std::nullopt;
    const std::filesystem::path output = line;
    std::error_code error;
    if (!std::filesystem::is_regular_file(JournalPathFor(output), error))
        return std::nullopt;
    return output;
}

} // namespace lumio
