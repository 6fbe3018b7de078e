/*
 * Reads the four source tables and checks every rule the town file relies on before anything is
 * written. LoadTownRows reads the prefectures first and checks that they are numbered 1 to 47 in
 * order. The municipalities follow, checked against those prefectures. A map of each
 * municipality's number to its prefecture then lets KnownCity check every town and postal row.
 * Numbers and coordinates must parse as the whole cell text. Each failure throws through Fail,
 * naming the file and line. Towns and postal are read by column position, which CheckHeader fixes
 * first.
 */
#include "town_rows.h"

#include "../mkrefdb/tsv_file.h"

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace lumio::mktowndb {
namespace {

using mkrefdb::TsvFile;

// LoadPrefectures refuses any other count.
constexpr long long kPrefectureCount = 47;
constexpr std::size_t kPostalDigits = 7;

[[noreturn]] void Fail(const TsvFile& file, std::size_t row, const std::string& what)
{
    throw std::runtime_error(file.Where(row) + ": " + what);
}

long long Number(const TsvFile& file, std::size_t row, std::size_t column)
{
    const std::string& text = file.Value(row, column);
    long long value = 0;
    // The whole cell must parse. "12a" stops after "12" and fails the end check, "-3" parses but
    // fails value < 0, and a number too large sets an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        Fail(file, row, "not a number: \"" + text + "\"");
    return value;
}

// A coordinate in degrees, within `limit` of zero; "None" where the source has no point
// for the town (469 rows), kept as empty.
std::string Coordinate(const TsvFile& file, std::size_t row, std::size_t column, double limit)
{
    const std::string& text = file.Value(row, column);
    if (text == "None")
        return {};
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "35.68" passes the latitude limit of 90, and "95" fails it. from_chars also reads "inf" and
    // "nan", which isfinite rejects. The text itself is returned, so the file keeps the source's
    // spelling.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || std::fabs(value) > limit)
        Fail(file, row, "not a coordinate: \"" + text + "\"");
    return text;
}

// The exact columns, in order: the tool stores them by position.
void CheckHeader(const TsvFile& file, const std::vector<std::string>& names)
{
    // Column throws when a name is missing. A name at the wrong place fails: "town" found as the
    // fourth column gives "column town is not column 3". Columns after the listed ones are not
    // checked.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (file.Column(names[i]) != i)
            throw std::runtime_error(file.Where(0) + ": column " + names[i] + " is not column "
                                     + std::to_string(i + 1));
    }
}

std::vector<Prefecture> LoadPrefectures(const std::filesystem::path& dataDir)
{
    const TsvFile file = TsvFile::Read(dataDir / "prefectures.tsv");
    const std::size_t pid = file.Column("pid");
    const std::size_t pref = file.Column("pref");
    std::vector<Prefecture> rows;
    for (std::size_t row = 0; row < file.RowCount(); ++row) {
        // The first row must hold 1, the second 2, and so on. This lets LoadMunicipalities find a
        // prefecture at index pid - 1.
        if (Number(file, row, pid) != static_cast<long long>(row) + 1)
            Fail(file, row, "prefecture numbers must run 1, 2, ... in order");
        if (file.Value(row, pref).empty())
            Fail(file, row, "empty prefecture name");
        rows.push_back({static_cast<long long>(row) + 1, file.Value(row, pref)});
    }
    if (rows.size() != kPrefectureCount)
        throw std::runtime_error("prefectures.tsv: " + std::to_string(rows.size()) + " prefectures, expected 47");
    return rows;
}

std::vector<Municipality> LoadMunicipalities(const std::filesystem::path& dataDir,
                                             const std::vector<Prefecture>& prefectures)
{
    const TsvFile file = TsvFile::Read(dataDir / "municipalities.tsv");
    const std::size_t pid = file.Column("pid");
    const std::size_t pref = file.Column("pref");
    const std::size_t cid = file.Column("cid");
    const std::size_t city = file.Column("city");
    // "1" in this column marks a designated city's own row, which is skipped below.
    const std::size_t parent = file.Column("designated_parent");
    std::vector<Municipality> rows;
    std::set<long long> ids;
    for (std::size_t row = 0; row < file.RowCount(); ++row) {
        // A designated city holds no towns of its own: they belong to its wards.
        if (file.Value(row, parent) == "1")
            continue;
        Municipality entry{Number(file, row, pid), Number(file, row, cid), file.Value(row, pref),
                           file.Value(row, city)};
        // Checked before the name comparison, which indexes prefectures by pid - 1 and would read
        // out of range otherwise.
        if (entry.pid < 1 || entry.pid > kPrefectureCount)
            Fail(file, row, "prefecture number out of range");
        if (entry.pref != prefectures[static_cast<std::size_t>(entry.pid - 1)].pref)
            Fail(file, row, "prefecture name differs from prefectures.tsv");
        if (entry.city.empty())
            Fail(file, row, "empty municipality name");
        // The town file finds a municipality by its number alone.
        if (!ids.insert(entry.cid).second)
            Fail(file, row, "municipality number used twice");
        rows.push_back(std::move(entry));
    }
    return rows;
}

// The municipality number of a row, checked against the municipalities and the row's prefecture.
long long KnownCity(const TsvFile& file, std::size_t row, const std::map<long long, long long>& prefectureOfCity)
{
    // Columns 0 and 1 are pid and cid, as CheckHeader has confirmed.
    const long long pid = Number(file, row, 0);
    const long long cid = Number(file, row, 1);
    const auto found = prefectureOfCity.find(cid);
    if (found == prefectureOfCity.end())
        Fail(file, row, "no such municipality: " + std::to_string(cid));
    // A row naming municipality 13101 with pid 14 fails here when that municipality belongs to
    // prefecture 13.
    if (found->second != pid)
        Fail(file, row, "municipality " + std::to_string(cid) + " is not in prefecture " + std::to_string(pid));
    return cid;
}

std::vector<TownRow> LoadTowns(const std::filesystem::path& path,
                               const std::map<long long, long long>& prefectureOfCity)
{
    const TsvFile file = TsvFile::Read(path);
    CheckHeader(file, {"pid", "cid", "town", "lat", "lng"});
    std::vector<TownRow> rows;
    rows.reserve(file.RowCount());
    // The key pairs municipality and name, so one town name may appear in several municipalities
    // but only once in each.
    std::set<std::pair<long long, std::string>> keys;
    for (std::size_t row = 0; row < file.RowCount(); ++row) {
        // Latitude is limited to 90 degrees, longitude to 180.
        TownRow entry{KnownCity(file, row, prefectureOfCity), file.Value(row, 2), Coordinate(file, row, 3, 90.0),
                      Coordinate(file, row, 4, 180.0)};
        // A town is searched by its name: an empty one would search the whole city again.
        if (entry.town.empty())
            Fail(file, row, "empty town name");
        if (!keys.emplace(entry.cid, entry.town).second)
            Fail(file, row, "town listed twice in its municipality");
        rows.push_back(std::move(entry));
    }
    return rows;
}

bool IsPostalCode(const std::string& text)
{
    // Exactly seven digits. "100-0001" fails on its length, and leading zeros survive because the
    // code stays text.
    return text.size() == kPostalDigits && text.find_first_not_of("0123456789") == std::string::npos;
}

std::vector<PostalRow> LoadPostal(const std::filesystem::path& path,
                                  const std::map<long long, long long>& prefectureOfCity)
{
    const TsvFile file = TsvFile::Read(path);
    CheckHeader(file, {"pid", "cid", "town", "postal"});
    std::vector<PostalRow> rows;
    rows.reserve(file.RowCount());
    for (std::size_t row = 0; row < file.RowCount(); ++row) {
        // The town name is not checked for being empty, since an empty one stands for the
        // municipality's own code.
        PostalRow entry{KnownCity(file, row, prefectureOfCity), file.Value(row, 2), file.Value(row, 3)};
        if (!IsPostalCode(entry.postal))
            Fail(file, row, "not a 7-digit postal code: \"" + entry.postal + "\"");
        rows.push_back(std::move(entry));
    }
    return rows;
}

} // namespace

TownRows LoadTownRows(const std::filesystem::path& dataDir)
{
    TownRows rows;
    rows.prefectures = LoadPrefectures(dataDir);
    // Municipalities are read after prefectures, because their pid and name are checked against
    // them.
    rows.cities = LoadMunicipalities(dataDir, rows.prefectures);
    std::map<long long, long long> prefectureOfCity;
    // The numbers are already unique, since LoadMunicipalities refuses one used twice, so each
    // emplace adds an entry.
    for (const Municipality& city : rows.cities)
        prefectureOfCity.emplace(city.cid, city.pid);
    // Towns and postal rows are read only after the map holds every municipality they may name.
    rows.towns = LoadTowns(dataDir / "towns" / "towns.tsv", prefectureOfCity);
    rows.postal = LoadPostal(dataDir / "towns" / "postal.tsv", prefectureOfCity);
    return rows;
}

} // namespace lumio::mktowndb
