#include "runnerconfig.h"

#include "common/profile.h"
#include "engine/categorynodes.h"

#include <vector>

namespace lumio {

namespace {

constexpr int kPrefectureCount = 47;

// A tick string: character k is "1" when entry k is ticked.
std::vector<bool> TicksOf(const std::string& tickString, std::size_t count, bool& allTicked)
{
    std::vector<bool> ticks(count, false);
    allTicked = true;
    for (std::size_t k = 0; k < count; ++k) {
        ticks[k] = k < tickString.size() && tickString[k] == '1';
        if (!ticks[k])
            allTicked = false;
    }
    return ticks;
}

// The combo takes only the indexes of its 48 items; any other leaves nothing selected.
int RestoredAreaIndex(int stored)
{
    return stored >= 0 && stored <= kPrefectureCount ? stored : -1;
}

AreaSelection RestoreAreaSelection(const std::filesystem::path& iniFile, RefDatabase& database)
{
    AreaSelection selection;
    selection.prefectureIndex = RestoredAreaIndex(ReadProfileInt(iniFile, "Config", "Area", 0));
    const std::vector<std::string> prefectures = database.QueryPrefectures();
    std::vector<std::string> entries;
    if (selection.prefectureIndex < 1) {
        entries = prefectures;
    } else {
        entries = database.QueryCities(selection.prefectureIndex);
        const auto position = static_cast<std::size_t>(selection.prefectureIndex - 1);
        if (position < prefectures.size())
            selection.prefectureName = prefectures[position];
    }
    const std::string selArea = ReadProfileString(iniFile, "Config", "SelArea", "");
    bool allTicked = true;
    std::vector<bool> ticks(entries.size(), true);
    if (!selArea.empty())
        ticks = TicksOf(selArea, entries.size(), allTicked);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (allTicked || ticks[k])
            selection.ticked.push_back({static_cast<int>(k), entries[k]});
    }
    return selection;
}

} // namespace

HarvestJob LoadSavedJob(const std::filesystem::path& iniFile, RefDatabase& database,
                        const std::filesystem::path& outputFile)
{
    HarvestJob job;
    job.outputPath = outputFile;
    job.payPayOnly = ReadProfileInt(iniFile, "Config", "Option1", 0) != 0;
    job.sortIndex = ReadProfileInt(iniFile, "Config", "Sort", 0);
    job.uniqueRows = ReadProfileInt(iniFile, "Config", "Option2", 0) != 0;
    job.area = RestoreAreaSelection(iniFile, database);
    if (job.area.ticked.empty())
        throw RunnerConfigError("取得する地域が選択されていません（lmp.ini の Area と SelArea）。");

    const std::vector<CategoryNode> nodes = BuildCategoryNodes(database.QueryCategories());
    const std::string category = ReadProfileString(iniFile, "Config", "Category", "");
    if (!category.empty()) {
        bool allTicked = true;
        std::vector<bool> ticks = TicksOf(category, nodes.size(), allTicked);
        if (allTicked)
            ticks.assign(nodes.size(), true);
        job.categoryIndexList = BuildCategoryIndexList(nodes, ticks);
    }
    if (job.categoryIndexList.empty())
        throw RunnerConfigError("取得する業種が選択されていません（lmp.ini の Category）。");
    job.nodeTexts.reserve(nodes.size());
    for (const CategoryNode& node : nodes)
        job.nodeTexts.push_back(node.text);
    return job;
}

} // namespace lumio
