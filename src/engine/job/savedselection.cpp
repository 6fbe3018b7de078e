/*
 * Reads and writes the window's selection in "[Config]" through one table of key names and
 * SavedSelection member pointers. Each pointer sits in a variant, so std::visit picks the int,
 * bool or string overload of ReadKey and KeyText. Reading starts from a default SavedSelection, so
 * a missing key keeps its default. Writing goes key by key in table order. Tick strings hold one
 * character per list entry.
 */
#include "engine/job/savedselection.h"

#include "common/profile.h"

#include <system_error>
#include <variant>

namespace lumio {
namespace {

constexpr char kSection[] = "Config";

// One key of "[Config]" and the field it holds; a missing key reads as the field of a
// SavedSelection as it starts.
struct ConfigKey {
    const char* name;
    std::variant<int SavedSelection::*, bool SavedSelection::*, std::string SavedSelection::*> field;
};

// Every key, in the order a new file has them.
const ConfigKey kConfigKeys[] = {
    {"Sort", &SavedSelection::sortIndex},      {"Option1", &SavedSelection::payPayOnly},
    {"Option2", &SavedSelection::uniqueRows},  {"Area", &SavedSelection::areaIndex},
    {"SelArea", &SavedSelection::areaTicks},   {"Category", &SavedSelection::categoryTicks},
    {"Option3", &SavedSelection::newOnly},     {"History", &SavedSelection::recordHistory},
    {"Option4", &SavedSelection::deepSearch},  {"Option5", &SavedSelection::townSearch},
    {"Option6", &SavedSelection::postalLocal}, {"Option7", &SavedSelection::contacts},
};

// Each reading keeps `value` (the default) when the key is missing or unreadable.
void ReadKey(const std::filesystem::path& file, const char* name, int& value)
{
    value = ReadProfileInt(file, kSection, name, value);
}

void ReadKey(const std::filesystem::path& file, const char* name, bool& value)
{
    // Bools are stored as integers: the default goes in as 1 or 0, and any non-zero stored value
    // reads as true, so a stored 2 reads as on.
    value = ReadProfileInt(file, kSection, name, value ? 1 : 0) != 0;
}

void ReadKey(const std::filesystem::path& file, const char* name, std::string& value)
{
    value = ReadProfileString(file, kSection, name, value);
}

std::string KeyText(int value)
{
    return std::to_string(value);
}

std::string KeyText(bool value)
{
    return value ? "1" : "0";
}

std::string KeyText(const std::string& value)
{
    return value;
}

} // namespace

std::vector<bool> SavedSelection::AreaTicks(std::size_t count) const
{
    std::vector<bool> ticks(count, true);
    // Only an empty SelArea ticks every area; a non-empty one shorter than `count` leaves the
    // entries past its end unticked, e.g. "10" over 3 entries gives true, false, false.
    if (!areaTicks.empty()) {
        for (std::size_t k = 0; k < count; ++k)
            ticks[k] = TickAt(areaTicks, k);
    }
    return ticks;
}

std::vector<bool> SavedSelection::CategoryTicks(std::size_t count) const
{
    // Categories have no such case: an empty Category string leaves every node unticked.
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
    // Index 0 stands for every prefecture, so the range is inclusive of `prefectureCount`: with 47
    // prefectures, 0 … 47 are kept and 48 or -1 give -1.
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
    // The error_code form does not throw; a file whose existence cannot be checked counts as not
    // stored.
    selection.stored = std::filesystem::exists(settingsFile, ec);
    for (const ConfigKey& key : kConfigKeys)
        std::visit([&](auto field) { ReadKey(settingsFile, key.name, selection.*field); }, key.field);
    // Sort is clamped after reading, so a stored 7 reads as 0; Area stays raw for AreaComboIndex
    // to judge against the list it fills.
    selection.sortIndex = SortOrderOf(selection.sortIndex);
    return selection;
}

void WriteSavedSelection(const std::filesystem::path& settingsFile, const SavedSelection& selection)
{
    for (const ConfigKey& key : kConfigKeys) {
        const std::string text = std::visit([&](auto field) { return KeyText(selection.*field); }, key.field);
        WriteProfileString(settingsFile, kSection, key.name, text);
    }
}

} // namespace lumio
