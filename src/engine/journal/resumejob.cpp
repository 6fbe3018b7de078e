/*
 * Decides whether a journal's run can continue and builds the job that continues it. The resume
 * point is the last town record of the open pair if there is one, else the last ended pair, else a
 * header-only file. ResumeLength, ExpectedChecksum and ResumeRows all pick in that order, and
 * ResumeProblem checks the output's length and prefix checksum against that point.
 */
#include "engine/journal/resumejob.h"

#include "common/bytechecksum.h"
#include "engine/job/pairplan.h"
#include "engine/output/csvwriter.h"

namespace lumio {

std::string ResumeProblem(const RunJournal& journal)
{
    const std::string file = journal.job.outputPath.string();
    if (journal.programVersion != ProgramVersion())
        return "途中経過の記録 " + JournalPathFor(journal.job.outputPath).string() + " は別のバージョン（"
             + journal.programVersion + "）で作られたため、続きから再開できません。";
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(journal.job.outputPath, error);
    if (error)
        return "出力ファイル " + file + " が見つからないため、続きから再開できません。";
    const ResumePoint point{journal.areaLines, journal.done, journal.openPair};
    // Length first, so the checksum is taken only over bytes the file holds; a longer file passes,
    // since the continued run cuts it back.
    if (size < ResumeLength(point))
        return "出力ファイル " + file + " が途中経過の記録より短いため、続きから再開できません。";
    const std::optional<std::uint64_t> checksum = ChecksumOfFilePrefix(journal.job.outputPath, ResumeLength(point));
    if (!checksum || *checksum != ExpectedChecksum(point))
        return "出力ファイル " + file
             + " が途中経過の記録と一致しないため（記録の後に変更されたか、別のファイルです）、続きから再開できません。";
    return {};
}

std::uint64_t HeaderOnlyBytes()
{
    // The header line plus its two-byte CRLF ending, the same text ExpectedChecksum hashes for a
    // file with no rows.
    return CsvHeaderLine().size() + 2;
}

std::uint64_t ResumeLength(const ResumePoint& resume)
{
    if (!resume.openPair.empty())
        return resume.openPair.back().csvBytes;
    return resume.done.empty() ? HeaderOnlyBytes() : resume.done.back().csvBytes;
}

std::uint64_t ExpectedChecksum(const ResumePoint& resume)
{
    if (!resume.openPair.empty())
        return resume.openPair.back().csvChecksum;
    if (!resume.done.empty())
        return resume.done.back().csvChecksum;
    ByteChecksum header;
    header.Add(std::string(CsvHeaderLine()) + "\r\n");
    return header.Value();
}

int ResumeRows(const ResumePoint& resume)
{
    if (!resume.openPair.empty())
        return resume.openPair.back().rows;
    return resume.done.empty() ? 0 : resume.done.back().rows;
}

HarvestJob JobToContinue(const RunJournal& journal)
{
    HarvestJob job = journal.job;
    job.resume = ResumePoint{journal.areaLines, journal.done, journal.openPair};
    return job;
}

ResumeSummary SummarizeJournal(const RunJournal& journal)
{
    ResumeSummary summary;
    const PairPlan plan = PlanPairs(journal.areaLines, journal.job);
    const PairSlice slice = SliceOfJob(plan.pairs.size(), journal.job);
    summary.pairsTotal = static_cast<int>(slice.end - slice.first);
    if (!journal.done.empty()) {
        // pairIndex is 0-based, so a last ended pair at index 4 gives 5 pairs done.
        summary.pairsDone = static_cast<int>(journal.done.back().pairIndex + 1);
        summary.rows = journal.done.back().rows;
    }
    if (!journal.openPair.empty())
        summary.rows = journal.openPair.back().rows;
    return summary;
}

} // namespace lumio
