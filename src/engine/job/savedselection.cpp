#include "savedselection.h"

#include "common/profile.h"

#include <system_error>

namespace lumio {
namespace {

constexpr char kSection[] = "Config";

} // namespace

std::vector<bool> SavedSelection::AreaTicks(std::size_t count) const
{
    std::vector<bool> ticks(count, true);
    if (!areaTicks.empty()) {
        for (std::size_t k = 0; k < count; ++k)
            ticks[k] = TickAt(areaTicks, k);
    }
    return ticks;
}

std::vector<bool> SavedSelection::CategoryTicks(std::size_t count) const
{
    std::vector<bool> ticks(count, false);
    for (std::size_t k = 0; k < count; ++k)
        ticks[k] = TickAt(categoryTicks, k);
    return ticks;
}

int SortOrderOf(int stored)
{
    return stored >= 0 && stored < kSortOrderCount ? stored : 0;
}

int AreaComboIndex(int stored, std::size_t prefectureCount)
{
    return stored >= 0 && static_cast<std::size_t>(stored) <= prefectureCount ? stored : -1;
}

bool TickAt(const std::string& ticks, std::size_t k)
{
    return k < ticks.size() && ticks[k] == '1';
}

std::string TickString(const std::vector<bool>& ticks)
{
    std::string text;
    text.reserve(ticks.size());
    for (const bool tick : ticks)
        text += tick ? '1' : '0';
    return text;
}

SavedSelection ReadSavedSelection(const std::filesystem::path& settingsFile)
{
    SavedSelection selection;
    std::error_code ec;
    selection.stored = std::filesystem::exists(settingsFile, ec);
    selection.sortIndex = SortOrderOf(ReadProfileInt(settingsFile, kSection, "Sort", 0));
    selection.payPayOnly = ReadProfileInt(settingsFile, kSection, "Option1", 0) != 0;
    selection.uniqueRows = ReadProfileInt(settingsFile, kSection, "Option2", 0) != 0;
    selection.areaIndex = ReadProfileInt(settingsFile, kSection, "Area", 0);
    selection.areaTicks = ReadProfileString(settingsFile, kSection, "SelArea", "");
    selection.categoryTicks = ReadProfileString(settingsFile, kSection, "Category", "");
    selection.newOnly = ReadProfileInt(settingsFile, kSection, "Option3", 0) != 0;
    selection.recordHistory = ReadProfileInt(settingsFile, kSection, "History", 1) != 0;
    selection.deepSearch = ReadProfileInt(settingsFile, kSection, "Option4", 0) != 0;
    selection.townSearch = ReadProfileInt(settingsFile, kSection, "Option5", 0) != 0;
    selection.postalLocal = ReadProfileInt(settingsFile, kSection, "Option6", 0) != 0;
    selection.contacts = ReadProfileInt(settingsFile, kSection, "Option7", 0) != 0;
    return selection;
}

void WriteSavedSelection(const std::filesystem::path& settingsFile, const SavedSelection& selection)
{
    WriteProfileString(settingsFile, kSection, "Sort", std::to_string(selection.sortIndex));
    WriteProfileString(settingsFile, kSection, "Option1", selection.payPayOnly ? "1" : "0");
    WriteProfileString(settingsFile, kSection, "Option2", selection.uniqueRows ? "1" : "0");
    WriteProfileString(settingsFile, kSection, "Area", std::to_string(selection.areaIndex));
    WriteProfileString(settingsFile, kSection, "SelArea", selection.areaTicks);
    WriteProfileString(settingsFile, kSection, "Category", selection.categoryTicks);
    WriteProfileString(settingsFile, kSection, "Option3", selection.newOnly ? "1" : "0");
    WriteProfileString(settingsFile, kSection, "History", selection.recordHistory ? "1" : "0");
    WriteProfileString(settingsFile, kSection, "Option4", selection.deepSearch ? "1" : "0");
    WriteProfileString(settingsFile, kSection, "Option5", selection.townSearch ? "1" : "0");
    WriteProfileString(settingsFile, kSection, "Option6", selection.postalLocal ? "1" : "0");
    WriteProfileString(settingsFile, kSection, "Option7", selection.contacts ? "1" : "0");
}

} // namespace lumio
