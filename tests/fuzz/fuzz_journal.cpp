// Any bytes as a run's journal: what reads back is a journal a run could have written
// (records in rising order within the walk, a file that never shrinks into its header,
// row counts that never fall), and written again it reads back the same.
#include "engine/job/pairplan.h"
#include "engine/journal/resumejob.h"
#include "engine/journal/runjournal.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <string_view>

namespace {

bool SameJob(const lumio::HarvestJob& a, const lumio::HarvestJob& b)
{
    if (a.area.ticked.size() != b.area.ticked.size())
        return false;
    for (std::size_t k = 0; k < a.area.ticked.size(); ++k) {
        if (a.area.ticked[k].position != b.area.ticked[k].position || a.area.ticked[k].text != b.area.ticked[k].text)
            return false;
    }
    return a.categoryIndexList == b.categoryIndexList && a.nodeTexts == b.nodeTexts && a.payPayOnly == b.payPayOnly
        && a.sortIndex == b.sortIndex && a.uniqueRows == b.uniqueRows && a.shardNumber == b.shardNumber
        && a.shardCount == b.shardCount && a.area.prefectureIndex == b.area.prefectureIndex
        && a.area.prefectureName == b.area.prefectureName;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lumio::RunJournal journal;
    try {
        journal = lumio::ParseJournal(text, "out.csv");
    } catch (const lumio::JournalError&) {
        return 0;
    }
    const lumio::PairPlan plan = lumio::PlanPairs(journal.areaLines, journal.job);
    const lumio::PairSlice slice = lumio::SliceOfJob(plan.pairs.size(), journal.job);
    std::uint64_t bytes = lumio::HeaderOnlyBytes();
    int rows = 0;
    for (std::size_t k = 0; k < journal.done.size(); ++k) {
        const lumio::JournalPairRecord& record = journal.done[k];
        FUZZ_CHECK(record.pairIndex < slice.end - slice.first);
        FUZZ_CHECK(k == 0 || record.pairIndex > journal.done[k - 1].pairIndex);
        FUZZ_CHECK(record.csvBytes >= bytes && record.rows >= rows);
        bytes = record.csvBytes;
        rows = record.rows;
    }

    const lumio::RunJournal again =
        lumio::ParseJournal(lumio::JournalText(journal.job, journal.areaLines, journal.done), "out.csv");
    FUZZ_CHECK(SameJob(again.job, journal.job));
    FUZZ_CHECK(again.areaLines == journal.areaLines);
    FUZZ_CHECK(again.done.size() == journal.done.size());
    for (std::size_t k = 0; k < journal.done.size(); ++k) {
        FUZZ_CHECK(again.done[k].pairIndex == journal.done[k].pairIndex);
        FUZZ_CHECK(again.done[k].csvBytes == journal.done[k].csvBytes);
        FUZZ_CHECK(again.done[k].csvChecksum == journal.done[k].csvChecksum);
        FUZZ_CHECK(again.done[k].rows == journal.done[k].rows);
        FUZZ_CHECK(again.done[k].unanswered.postalCode == journal.done[k].unanswered.postalCode);
    }
    return 0;
}
