/*
 * Plans a run's search pairs by crossing each well-formed area line's city text with the category
 * texts that the job's category index list points to. The order is area first, then category.
 * SliceOfPairs and SliceOfJob then split the pair count into contiguous index ranges, one per part
 * of a split run.
 */
#include "engine/job/pairplan.h"

#include "common/textops.h"

#include <algorithm>
#include <charconv>

namespace lumio {
namespace {

constexpr std::size_t kAreaLineFields = 4;

bool CategoryText(const std::string& entry, const std::vector<std::string>& nodeTexts, std::string& text)
{
    int index = -1;
    const char* first = entry.data();
    const char* last = entry.data() + entry.size();
    const auto [end, error] = std::from_chars(first, last, index);
    // The whole entry must parse as a decimal integer, so "3x" or " 3" is dropped.
    if (error != std::errc{} || end != last)
        return false;
    if (index < 0 || static_cast<std::size_t>(index) >= nodeTexts.size())
        return false;
    text = TrimText(nodeTexts[static_cast<std::size_t>(index)]);
    return true;
}

} // namespace

std::vector<std::string> AreaLineFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // `<=` lets the text after the last comma be taken too. Empty fields are skipped, so "a,,b"
    // gives {"a", "b"}.
    while (start <= line.size()) {
        const std::size_t comma = std::min(line.find(',', start), line.size());
        if (comma > start)
            fields.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return fields;
}

PairPlan PlanPairs(const std::vector<std::string>& areaLines, const HarvestJob& job)
{
    std::vector<std::string> entries;
    SplitText(job.categoryIndexList, ",", entries);
    PairPlan plan;
    // progressMaximum uses the raw counts, before bad entries and malformed lines are dropped, so
    // it can exceed pairs.size().
    plan.progressMaximum = static_cast<int>(areaLines.size() * entries.size());
    if (areaLines.empty() || entries.empty())
        return plan;
    std::vector<std::string> categories;
    categories.reserve(entries.size());
    for (const std::string& entry : entries) {
        std::string text;
        if (CategoryText(entry, job.nodeTexts, text))
            categories.push_back(std::move(text));
    }
    for (const std::string& areaLine : areaLines) {
        const std::vector<std::string> fields = AreaLineFields(areaLine);
        // A line is skipped unless it has exactly four non-empty fields, and fields[1] is its city
        // text.
        if (fields.size() != kAreaLineFields)
            continue;
        for (const std::string& category : categories)
            plan.pairs.push_back({fields[1], category});
    }
    return plan;
}

PairSlice SliceOfPairs(std::size_t pairCount, int number, int count)
{
    if (count < 1 || number < 1 || number > count)
        return {};
    const auto n = static_cast<std::size_t>(count);
    const auto k = static_cast<std::size_t>(number);
    // The bounds are (k−1)·P/n to k·P/n with integer division. With 10 pairs in 3 parts this gives
    // [0,3), [3,6) and [6,10).
    return {(k - 1) * pairCount / n, k * pairCount / n};
}

PairSlice SliceOfJob(std::size_t pairCount, const HarvestJob& job)
{
    // An unsplit job walks every pair.
    if (job.shardCount <= 1)
        return {0, pairCount};
    return SliceOfPairs(pairCount, job.shardNumber, job.shardCount);
}

} // namespace lumio
