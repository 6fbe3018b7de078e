/*
 * Reads the town file through one read-only SQLite connection. The constructor checks the file's
 * application id and version, then keeps the prefectures and every city in memory with a folded
 * lookup key. Towns and postal rows are queried per city on request, with the mutex held around
 * the shared connection. All name comparisons go through FoldTownName, so ヶ and ケ match, and any
 * RefDbError becomes a TownDataError naming the file.
 */
#include "engine/towns/towndata.h"

#include "refdb/refdb.h"

#include <algorithm>
#include <array>

namespace lumio {

namespace {

// The marks data/mktowndb writes (town_db_writer.h); any other file is refused.
constexpr std::int64_t kTownFileApplicationId = 0x4C4D5457; // "LMTW"
// Only this exact user_version is read; the message reports both the file's version and this one.
constexpr std::int64_t kTownFileVersion = 1;
// The prefectures table must hold exactly this many rows.
constexpr std::size_t kPrefectureCount = 47;

constexpr std::string_view kSmallKe = "\xE3\x83\xB6"; // ヶ
constexpr std::string_view kKe = "\xE3\x82\xB1";      // ケ
constexpr std::string_view kChome = "丁目";
// Each is three bytes in UTF-8 and begins with a lead byte, so a match is a whole character.
constexpr std::array<std::string_view, 10> kKanjiDigits{"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
constexpr std::size_t kKanjiDigitBytes = 3;

bool IsKanjiDigit(std::string_view character)
{
    return std::find(kKanjiDigits.begin(), kKanjiDigits.end(), character) != kKanjiDigits.end();
}

// The name without a trailing kanji-numeral 丁目 (西新宿一丁目 → 西新宿, 十二丁目 → ""); the
// whole name when it ends in no such 丁目.
std::string_view WithoutChome(std::string_view name)
{
    if (!name.ends_with(kChome))
        return name;
    const std::size_t chomeAt = name.size() - kChome.size();
    std::size_t end = chomeAt;
    // Walks back one whole digit at a time while a full character remains before end; 西新宿一丁目 stops
    // after one digit, and 十二丁目 reaches 0.
    while (end >= kKanjiDigitBytes && IsKanjiDigit(name.substr(end - kKanjiDigitBytes, kKanjiDigitBytes)))
        end -= kKanjiDigitBytes;
    // When no digit stands before 丁目, the whole name is kept, since only a kanji-numeral 丁目 is
    // removed.
    return end == chomeAt ? name : name.substr(0, end);
}

std::int64_t PragmaValue(SqliteConnection& db, const std::string& name)
{
    SqliteStatement statement = db.Prepare("PRAGMA " + name);
    return statement.Step() ? statement.ColumnInt64(0) : -1;
}

SqliteConnection OpenTownFile(const std::filesystem::path& file)
{
    std::error_code ignored;
    // A missing path or a directory is reported before any open is tried.
    if (!std::filesystem::is_regular_file(file, ignored))
        throw TownDataError("町域データのファイルがありません: " + file.string());
    try {
        return SqliteConnection::OpenReadOnly(file);
    } catch (const RefDbError& error) {
        throw TownDataError("町域データを開けません（" + std::string(error.what()) + "）: " + file.string());
    }
}

} // namespace

std::string FoldTownName(std::string_view utf8)
{
    std::string folded(utf8);
    for (std::size_t at = folded.find(kSmallKe); at != std::string::npos; at = folded.find(kSmallKe, at))
        folded.replace(at, kSmallKe.size(), kKe);
    return folded;
}

TownData::TownData(const std::filesystem::path& file) : file_(file), db_(OpenTownFile(file))
{
    try {
        // Identity is checked first, so a foreign file gets the not-a-town-file message rather
        // than a version one.
        if (PragmaValue(db_, "application_id") != kTownFileApplicationId)
            throw TownDataError("町域データのファイルではありません: " + file_.string());
        const std::int64_t version = PragmaValue(db_, "user_version");
        if (version != kTownFileVersion)
            throw TownDataError("町域データの版が違います（版 " + std::to_string(version) + "、この版で読めるのは "
                                + std::to_string(kTownFileVersion) + "）: " + file_.string());
        SqliteStatement prefectures = db_.Prepare("SELECT pref FROM prefectures ORDER BY pid");
        while (prefectures.Step())
            prefectures_.push_back(prefectures.ColumnText(0));
        if (prefectures_.size() != kPrefectureCount)
            throw TownDataError("町域データの都道府県が " + std::to_string(prefectures_.size())
                                + " 件しかありません: " + file_.string());
        SqliteStatement cities = db_.Prepare("SELECT cid, pref, city FROM cities ORDER BY cid");
        while (cities.Step()) {
            cities_.push_back({cities.ColumnInt64(0), cities.ColumnText(1), cities.ColumnText(2)});
            // The map holds indexes, not pointers, because cities_ may reallocate while it grows;
            // emplace keeps the first city when two fold to the same key.
            cityByKey_.emplace(FoldTownName(cities_.back().pref + cities_.back().name), cities_.size() - 1);
        }
    } catch (const RefDbError& error) {
        FailReading(error);
    }
}

std::vector<CityTown> TownData::TownsOfCity(std::string_view cityText) const
{
    // FindCity only reads the in-memory lists, which no member changes after construction, so it
    // runs before the lock.
    const City* city = FindCity(cityText);
    if (city == nullptr)
        return {};
    std::vector<CityTown> towns;
    // Keyed by folded name, so rows of one town merge even when they are apart or spelt with ヶ and
    // ケ differently.
    std::map<std::string, std::size_t, std::less<>> townByKey;
    const std::lock_guard lock(mutex_);
    try {
        SqliteStatement rows = db_.Prepare("SELECT town FROM towns WHERE cid = ? ORDER BY ord");
        rows.BindInt64(1, city->cid);
        while (rows.Step()) {
            std::string row = rows.ColumnText(0);
            const std::string_view base = WithoutChome(row);
            // A row that is nothing but a 丁目 has no town to belong to: it is one itself.
            const bool block = !base.empty() && base.size() != row.size();
            std::string name(block ? base : std::string_view(row));
            // The first row of a folded name fixes the town's spelling and its position in the
            // result.
            const auto [at, added] = townByKey.try_emplace(FoldTownName(name), towns.size());
            if (added)
                towns.push_back({std::move(name), {}});
            // A later plain row of an existing town adds nothing; a 丁目 row is stored whole as a
            // block.
            if (block)
                towns[at->second].blocks.push_back(std::move(row));
        }
    } catch (const RefDbError& error) {
        FailReading(error);
    }
    return towns;
}

int TownData::MostSplitSearches(std::string_view cityText) const
{
    const std::vector<CityTown> towns = TownsOfCity(cityText);
    // One search per town plus one per block; for example, two towns with 0 and 3 blocks give 5,
    // and an unknown city gives 0.
    std::size_t searches = towns.size();
    for (const CityTown& town : towns)
        searches += town.blocks.size();
    return static_cast<int>(searches);
}

std::vector<std::string> TownData::MunicipalitiesOf(std::string_view prefecture) const
{
    const std::string key = FoldTownName(prefecture);
    std::vector<std::string> names;
    // A linear scan in cid order that compares folded prefecture names.
    for (const City& city : cities_) {
        if (FoldTownName(city.pref) == key)
            names.push_back(city.name);
    }
    return names;
}

std::vector<std::string> TownData::PostalCodesOf(std::string_view prefecture, std::string_view municipality,
                                                 std::string_view town) const
{
    const std::string key = FoldTownName(town);
    std::vector<std::string> codes;
    // An unknown municipality yields no rows, so the result is empty.
    for (const auto& [name, code] : PostalRowsOf(FindCity(std::string(prefecture) + std::string(municipality)))) {
        // Keeps each code once, at its first appearance.
        if (FoldTownName(name) == key && std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    }
    return codes;
}

bool TownData::OtherPostalTownBeginsWith(std::string_view prefecture, std::string_view municipality,
                                         std::string_view text) const
{
    const std::string key = FoldTownName(text);
    for (const auto& row : PostalRowsOf(FindCity(std::string(prefecture) + std::string(municipality)))) {
        const std::string name = FoldTownName(row.first);
        // Skips the town itself. The text パルプ町 gives true when a row reads パルプ町１条, and empty text
        // gives true when any row has a non-empty name.
        if (name != key && name.starts_with(key))
            return true;
    }
    return false;
}

const TownData::City* TownData::FindCity(std::string_view cityText) const
{
    const auto found = cityByKey_.find(FoldTownName(cityText));
    return found == cityByKey_.end() ? nullptr : &cities_[found->second];
}

std::vector<std::pair<std::string, std::string>> TownData::PostalRowsOf(const City* city) const
{
    std::vector<std::pair<std::string, std::string>> rows;
    if (city == nullptr)
        return rows;
    const std::lock_guard lock(mutex_);
    try {
        SqliteStatement statement = db_.Prepare("SELECT town, postal FROM postal WHERE cid = ? ORDER BY ord");
        statement.BindInt64(1, city->cid);
        while (statement.Step())
            rows.emplace_back(statement.ColumnText(0), statement.ColumnText(1));
    } catch (const RefDbError& error) {
        FailReading(error);
    }
    return rows;
}

void TownData::FailReading(const std::exception& error) const
{
    throw TownDataError("町域データを読めません（" + std::string(error.what()) + "）: " + file_.string());
}

std::string TownDataProblem(const std::filesystem::path& file)
{
    try {
        // Constructs and drops a TownData only to learn whether it throws TownDataError.
        TownData opened(file);
        return {};
    } catch (const TownDataError& error) {
        return error.what();
    }
}

} // namespace lumio
