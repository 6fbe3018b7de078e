// The town data: the towns (大字・町丁目) of every municipality and the postal codes of
// its towns, read from the town file db/towns.db that the build makes (data/mktowndb).
#pragma once

#include "refdb/sqlite_connection.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumio {

// A town of a city, as a capped pair is searched: the name with a trailing kanji-numeral
// 丁目 removed (西新宿一丁目 → 西新宿); a row that is nothing but a 丁目 (十二丁目) is a town of
// its own. Its blocks are its rows that had a 丁目, in the data's row order (not always adjacent).
struct CityTown {
    std::string name;                // UTF-8
    std::vector<std::string> blocks; // full names (西新宿一丁目), UTF-8
};

// Why the town file cannot be used: a Japanese message naming the file.
class TownDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one folding every comparison of names goes through: ヶ reads as ケ (茅ヶ崎市 and
// 茅ケ崎市 are one city, as addresses write it either way). UTF-8; the length is kept.
std::string FoldTownName(std::string_view utf8);

// Why the town file cannot be used (TownDataError's message); empty when it can.
std::string TownDataProblem(const std::filesystem::path& file);

class TownData {
public:
    // Opens the file read-only; throws TownDataError when it is missing or not a town file.
    explicit TownData(const std::filesystem::path& file);
    TownData(const TownData&) = delete;
    TownData& operator=(const TownData&) = delete;

    // The towns of the city whose text is prefecture + municipality name ("東京都新宿区",
    // UTF-8), ヶ and ケ read alike; in the order of each town's first row. Empty when the
    // data has none (利島村) or the city is unknown.
    std::vector<CityTown> TownsOfCity(std::string_view cityText) const;
    // How many searches a split of that city can cost at most: towns + all blocks.
    int MostSplitSearches(std::string_view cityText) const;

    // The 47 prefecture names in their order (北海道 … 沖縄県), UTF-8.
    const std::vector<std::string>& Prefectures() const { return prefectures_; }
    // The municipality names of `prefecture` as the municipality list writes them (新宿区,
    // 札幌市中央区; never a designated city itself), in code order; empty for an unknown one.
    std::vector<std::string> MunicipalitiesOf(std::string_view prefecture) const;
    // The distinct postal codes (7 digits, no hyphen) the postal data gives `town` of the
    // municipality, in its order; "" as the town gives the municipality's own code.
    std::vector<std::string> PostalCodesOf(std::string_view prefecture, std::string_view municipality,
                                           std::string_view town) const;
    // Whether a postal town of the municipality other than `text` itself begins with `text`.
    bool OtherPostalTownBeginsWith(std::string_view prefecture, std::string_view municipality,
                                   std::string_view text) const;

private:
    struct City {
        std::int64_t cid;
        std::string pref;
        std::string name;
    };
    const City* FindCity(std::string_view cityText) const;
    // (town, postal code) rows of a municipality in the data's order; none for nullptr.
    std::vector<std::pair<std::string, std::string>> PostalRowsOf(const City* city) const;
    [[noreturn]] void FailReading(const std::exception& error) const;

    std::filesystem::path file_;
    // One connection, used by one caller at a time.
    mutable std::mutex mutex_;
    mutable SqliteConnection db_;
    std::vector<std::string> prefectures_;
    std::vector<City> cities_;
    std::map<std::string, std::size_t, std::less<>> cityByKey_; // FoldTownName(pref + name)
};

} // namespace lumio
