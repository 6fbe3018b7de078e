/*
 * Reads the four tab-separated sources and checks each row before it reaches the database: numbers
 * must be whole and non-negative, names must be non-empty and free of blanks, commas and quotes,
 * and ids and names must be unique within their scope. LoadReferenceRows runs the loaders in a
 * fixed order because small categories are checked against the middle categories loaded before
 * them. Every failure throws std::runtime_error naming the file and line through TsvFile::Where.
 */
#include "reference_rows.h"

#include "tsv_file.h"

#include <charconv>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace lumio::mkrefdb {
namespace {

constexpr long long kPrefectureCount = 47;

// `row` is the data row index; Where turns it into the file line.
[[noreturn]] void Fail(const TsvFile& file, std::size_t row, const std::string& what)
{
    throw std::runtime_error(file.Where(row) + ": " + what);
}

// from_chars must consume the whole field, so "12a", "" and "+3" fail; "-1" parses but is rejected
// as negative, and values too large for long long fail with out-of-range.
long long Number(const TsvFile& file, std::size_t row, std::size_t column)
{
    const std::string& text = file.Value(row, column);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        Fail(file, row, "not a number: \"" + text + "\"");
    return value;
}

// A name the lists show and the searches send: not empty, no blank or comma at all
// (a comma would split the area line and the category list), no quote.
std::string Name(const TsvFile& file, std::size_t row, std::size_t column)
{
    const std::string& text = file.Value(row, column);
    if (text.empty())
        Fail(file, row, "empty name");
    // Rejects ASCII space, tab, comma, apostrophe and double quote anywhere in the name.
    if (text.find_first_of(" \t,'\"") != std::string::npos
        || text.find("\xE3\x80\x80") != std::string::npos) // U+3000 ideographic space
        Fail(file, row, "blank, comma or quote in the name \"" + text + "\"");
    return text;
}

std::vector<Prefecture> LoadPrefectures(const std::filesystem::path& dataDir)
{
    const TsvFile file = TsvFile::Read(dataDir / "prefectures.tsv");
    const std::size_t pid = file.Column("pid");
    const std::size_t pref = file.Column("pref");
    std::vector<Prefecture> rows;
    for (std::size_t row = 0; row < file.RowCount(); ++row) {
        // The third data row must carry pid 3; together with the count check below, this makes the
        // ids exactly 1 to 47.
        const long long areaId = Number(file, row, pid);
        // The window's prefecture list is fixed; AreaID is the position in it, counted from 1.
        if (areaId != static_cast<long long>(row) + 1)
            Fail(file, row, "prefecture numbers must run 1, 2, ... in order");
        rows.push_back({areaId, Name(file, row, pref)});
    }
    if (rows.size() != kPrefectureCount)
        throw std::runtime_error("prefectures.tsv: " + std::to_string(rows.size()) + " prefectures, expected 47");
    return rows;
}

std::vector<City> LoadCities(const std::filesystem::path& dataDir)
{
    const TsvFile file = TsvFile::Read(dataDir / "municipalities.tsv");
    const std::size_t pid = file.Column("pid");
    const std::size_t cid = file.Column("cid");
    const std::size_t city = file.Column("city");
    const std::size_t lat = file.Column("lat");
    const std::size_t lng = file.Column("lng");
    const std::size_t parent = file.Column("designated_parent");
    std::vector<City> rows;
    std::set<std::pair<long long, long long>> ids;
    std::set<std::pair<long long, std::string>> names;
    for (std::size_t row = 0; row < file.RowCount(); ++row) {
        // A designated city is searched ward by ward; the city itself would search twice.
        if (file.Value(row, parent) == "1")
            continue;
        City entry{Number(file, row, pid), Number(file, row, cid), Name(file, row, city), file.Value(row, lat),
                   file.Value(row, lng)};
        // Since the prefectures are fixed as 1 to 47, this range check is enough to make every
        // city's prefecture exist.
        if (entry.areaId < 1 || entry.areaId > kPrefectureCount)
            Fail(file, row, "prefecture number out of range");
        // Coordinates are only checked for being present; they stay text exactly as written.
        if (entry.lat.empty() || entry.lon.empty())
            Fail(file, row, "city without coordinates");
        // emplace returns false in .second when the pair is already in the set.
        if (!ids.emplace(entry.areaId, entry.cityId).second)
            Fail(file, row, "city number used twice");
        // Names may repeat across prefectures but not within one.
        if (!names.emplace(entry.areaId, entry.name).second)
            Fail(file, row, "city name used twice in one prefecture");
        rows.push_back(std::move(entry));
    }
    return rows;
}

std::vector<MiddleCategory> LoadMiddles(const std::filesystem::path& dataDir)
{
    const TsvFile file = TsvFile::Read(dataDir / "categories_middle.tsv");
    const std::size_t group = file.Column("CtgrID");
    const std::size_t middle = file.Column("Ctgr_M_ID");
    const std::size_t name = file.Column("Ctgr_M_Name");
    std::vector<MiddleCategory> rows;
    std::set<std::pair<long long, long long>> ids;
    for (std::size_t row = 0; row < file.RowCount(); ++row) {
        MiddleCategory entry{Number(file, row, group), Number(file, row, middle), Name(file, row, name)};
        if (!ids.emplace(entry.groupId, entry.middleId).second)
            Fail(file, row, "middle category number used twice");
        rows.push_back(std::move(entry));
    }
    return rows;
}

std::vector<SmallCategory> LoadSmalls(const std::filesystem::path& dataDir, const std::vector<MiddleCategory>& middles)
{
    const TsvFile file = TsvFile::Read(dataDir / "categories_small.tsv");
    const std::size_t group = file.Column("CtgrID");
    const std::size_t middle = file.Column("Ctgr_M_ID");
    const std::size_t small = file.Column("Ctgr_S_ID");
    const std::size_t name = file.Column("Ctgr_S_Name");
    // The keys of every middle category already loaded, used to reject small categories that have
    // no parent.
    std::set<std::pair<long long, long long>> middleIds;
    for (const MiddleCategory& entry : middles)
        middleIds.emplace(entry.groupId, entry.middleId);

    std::vector<SmallCategory> rows;
    std::set<std::tuple<long long, long long, long long>> ids;
    // operator[] creates an empty name set the first time a middle category is seen.
    std::map<std::pair<long long, long long>, std::set<std::string>> namesByMiddle;
    for (std::size_t row = 0; row < file.RowCount(); ++row) {
        SmallCategory entry{Number(file, row, group), Number(file, row, middle), Number(file, row, small),
                            Name(file, row, name)};
        const std::pair key{entry.groupId, entry.middleId};
        if (!middleIds.contains(key))
            Fail(file, row, "no such middle category");
        if (!ids.emplace(entry.groupId, entry.middleId, entry.smallId).second)
            Fail(file, row, "small category number used twice");
        // The tree shows small categories by name under their middle category.
        if (!namesByMiddle[key].insert(entry.name).second)
            Fail(file, row, "small category name used twice in one middle category");
        rows.push_back(std::move(entry));
    }
    return rows;
}

} // namespace

// The middles must be loaded before the smalls, which are checked against them.
ReferenceRows LoadReferenceRows(const std::filesystem::path& dataDir)
{
    ReferenceRows rows;
    rows.prefectures = LoadPrefectures(dataDir);
    rows.cities = LoadCities(dataDir);
    rows.middles = LoadMiddles(dataDir);
    rows.smalls = LoadSmalls(dataDir, rows.middles);
    return rows;
}

} // namespace lumio::mkrefdb
