/*
 * Builds a HarvestJob from the saved selection or from a run journal. A saved selection is
 * resolved against the reference database and refused when no area or no category is ticked. A
 * journal path is reported through a JournalSource whose found flag, problem text and optional job
 * tell the callers apart.
 */
#include "engine/run/jobsources.h"

#include "common/codepage.h"
#include "engine/job/runoptions.h"
#include "engine/journal/resumejob.h"

namespace lumio {
namespace {

// An area index below 1 makes the ticks apply to the prefecture list. Otherwise they apply to that
// prefecture's cities, and its name comes from prefectures[index - 1]; for example, index 3 reads
// entry 2.
AreaSelection SavedAreaSelection(const SavedSelection& selection, RefDatabase& database)
{
    AreaSelection area;
    const std::vector<std::string> prefectures = database.QueryPrefectures();
    area.prefectureIndex = AreaComboIndex(selection.areaIndex, prefectures.size());
    std::vector<std::string> entries;
    if (area.prefectureIndex < 1) {
        entries = prefectures;
    } else {
        entries = database.QueryCities(area.prefectureIndex);
        area.prefectureName = ToUTF8(prefectures[static_cast<std::size_t>(area.prefectureIndex - 1)]);
    }
    // Each ticked entry keeps its list position and its text converted to UTF-8, so the job stays
    // independent of the database's code page.
    const std::vector<bool> ticks = selection.AreaTicks(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (ticks[k])
            area.ticked.push_back({static_cast<int>(k), ToUTF8(entries[k])});
    }
    return area;
}

} // namespace

void SetJobCategories(HarvestJob& job, const std::vector<CategoryNode>& nodes, const std::vector<bool>& ticked)
{
    job.categoryIndexList = BuildCategoryIndexList(nodes, ticked);
    // The texts are cleared first, so a second call replaces the earlier nodes instead of adding
    // to them.
    job.nodeTexts.clear();
    job.nodeTexts.reserve(nodes.size());
    for (const CategoryNode& node : nodes)
        job.nodeTexts.push_back(node.text);
}

HarvestJob JobFromSavedSelection(const SavedSelection& selection, RefDatabase& database,
                                 const std::filesystem::path& outputFile)
{
    HarvestJob job;
    job.outputPath = outputFile;
    job.payPayOnly = selection.payPayOnly;
    job.sortIndex = selection.sortIndex;
    SetJobOptions(job, selection);
    job.area = SavedAreaSelection(selection, database);
    // The area is checked before the category query runs, so a selection lacking both reports the
    // missing area.
    if (job.area.ticked.empty())
        throw JobSourceError("取得する地域が選択されていません（lmp.ini の Area と SelArea）。");
    const std::vector<CategoryNode> nodes = BuildCategoryNodes(database.QueryCategories());
    SetJobCategories(job, nodes, selection.CategoryTicks(nodes.size()));
    if (job.categoryIndexList.empty())
        throw JobSourceError("取得する業種が選択されていません（lmp.ini の Category）。");
    return job;
}

JournalSource JobFromJournal(const std::filesystem::path& outputFile)
{
    try {
        // When no journal is read, found is false. A JournalError instead gives found true with
        // the error text as the problem.
        if (std::optional<RunJournal> journal = ReadJournal(outputFile))
            return JobFromJournal(*journal);
    } catch (const JournalError& error) {
        return {true, std::nullopt, std::nullopt, error.what()};
    }
    return {false, std::nullopt, std::nullopt,
            "続きを取得する途中経過の記録がありません: " + JournalPathFor(outputFile).string()};
}

JournalSource JobFromJournal(const RunJournal& journal)
{
    // A job is built only when ResumeProblem finds nothing; otherwise the journal is returned with
    // its problem and no job.
    JournalSource source{true, journal, std::nullopt, ResumeProblem(journal)};
    if (source.problem.empty())
        source.job = JobToContinue(journal);
    return source;
}

} // namespace lumio
