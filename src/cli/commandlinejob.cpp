#include "cli/commandlinejob.h"

#include "cli/namematch.h"
#include "cli/runnerconfig.h"
#include "common/codepage.h"
#include "common/textops.h"
#include "engine/job/categorynodes.h"
#include "engine/job/runoptions.h"
#include "engine/run/jobsources.h"

#include <algorithm>
#include <set>

namespace lumio {
namespace {

// The reference data's names as UTF-8 and trimmed: what a typed name is compared with.
std::vector<std::string> TypedForms(const std::vector<std::string>& names)
{
    std::vector<std::string> forms;
    forms.reserve(names.size());
    for (const std::string& name : names)
        forms.push_back(ToUTF8(TrimText(name)));
    return forms;
}

// The category nodes' texts (UTF-8 already) trimmed: what a typed category is compared with.
std::vector<std::string> NodeFormsOf(const std::vector<CategoryNode>& nodes)
{
    std::vector<std::string> texts;
    texts.reserve(nodes.size());
    for (const CategoryNode& node : nodes)
        texts.push_back(TrimText(node.text));
    return texts;
}

std::size_t PositionOf(const std::string& name, const std::vector<std::string>& forms, std::string_view what)
{
    const auto found = std::find(forms.begin(), forms.end(), name);
    if (found == forms.end())
        throw RunnerConfigError(UnknownNameMessage(what, name, forms));
    return static_cast<std::size_t>(found - forms.begin());
}

// The ticked entries (UTF-8) of a list of `entries` (database texts) named by `names`, in list order.
std::vector<AreaEntry> TickedEntries(const std::vector<std::string>& names, const std::vector<std::string>& entries,
                                     std::string_view what)
{
    const std::vector<std::string> forms = TypedForms(entries);
    std::set<std::size_t> positions;
    for (const std::string& name : names)
        positions.insert(PositionOf(name, forms, what));
    std::vector<AreaEntry> ticked;
    for (const std::size_t position : positions)
        ticked.push_back({static_cast<int>(position), ToUTF8(entries[position])});
    return ticked;
}

AreaSelection SelectedAreas(const RunnerOptions& options, RefDatabase& database)
{
    AreaSelection selection;
    const std::vector<std::string> prefectures = database.QueryPrefectures();
    if (!options.cities) {
        selection.prefectureIndex = 0;
        selection.ticked = TickedEntries(options.prefectures, prefectures, "都道府県");
        return selection;
    }
    const std::size_t position = PositionOf(options.cities->prefecture, TypedForms(prefectures), "都道府県");
    // The combo lists the prefectures after its first item, by AreaID.
    selection.prefectureIndex = static_cast<int>(position) + 1;
    selection.prefectureName = ToUTF8(prefectures[position]);
    const std::vector<std::string> cities = database.QueryCities(selection.prefectureIndex);
    selection.ticked = TickedEntries(options.cities->cities, cities, options.cities->prefecture + " の市区町村");
    return selection;
}

// Ticks the small categories `name` stands for: a middle category (all its small ones),
// else a small category, by its name or as "中分類/小分類" where a name is in both levels.
void TickCategory(const std::string& name, const std::vector<CategoryNode>& nodes, std::vector<bool>& ticks)
{
    const std::vector<std::string> texts = NodeFormsOf(nodes);
    bool named = false;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const int parent = nodes[k].parentIndex;
        if (nodes[k].level == 0 && texts[k] == name)
            named = true;
        else if (parent >= 0 && texts[static_cast<std::size_t>(parent)] == name)
            ticks[k] = true;
    }
    for (std::size_t k = 0; k < nodes.size() && !named; ++k) {
        const int parent = nodes[k].parentIndex;
        if (parent >= 0 && (texts[k] == name || texts[static_cast<std::size_t>(parent)] + "/" + texts[k] == name)) {
            ticks[k] = true;
            named = true;
        }
    }
    if (!named)
        throw RunnerConfigError(UnknownNameMessage("業種", name, texts));
}

} // namespace

int PrefectureAreaIndex(const std::string& name, RefDatabase& database)
{
    // The combo lists the prefectures after its first item, by AreaID.
    return static_cast<int>(PositionOf(name, TypedForms(database.QueryPrefectures()), "都道府県")) + 1;
}

HarvestJob CommandLineJob(const RunnerOptions& options, RefDatabase& database, const std::filesystem::path& outputFile)
{
    HarvestJob job;
    job.outputPath = outputFile;
    job.area = SelectedAreas(options, database);

    const std::vector<CategoryNode> nodes = BuildCategoryNodes(database.QueryCategories());
    std::vector<bool> ticks(nodes.size(), false);
    for (const std::string& name : options.categories)
        TickCategory(name, nodes, ticks);
    SetJobCategories(job, nodes, ticks);
    if (job.categoryIndexList.empty())
        throw RunnerConfigError("取得する業種がありません（小分類のない中分類です）。");
    return job;
}

void ApplyRunOptions(const RunnerOptions& options, HarvestJob& job)
{
    if (options.sortIndex)
        job.sortIndex = *options.sortIndex;
    if (options.paypayOnly)
        job.payPayOnly = true;
    RunOptions run = JobOptions(job);
    ApplyOptionFlags(options, run);
    SetJobOptions(job, run);
    job.shardNumber = options.shardNumber;
    job.shardCount = options.shardCount;
}

} // namespace lumio
