// The read-only reference database: prefectures, cities and the category tree.
// Opens a SQLite file read-only, or a Jet 4.0 file whose four tables are copied into
// an in-memory SQLite database once. Every value comes back as code page 932 text.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumio {

// Carries the database engine's own message (UTF-8), with the file's path where it helps.
class RefDbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CategoryRow {
    std::string Ctgr_M_ID;
    std::string Ctgr_M_Name;
    std::string Ctgr_S_ID;
    std::string Ctgr_S_Name;
};

struct CityRow {
    std::string AreaID;
    std::string CityID;
    std::string AreaName; // empty for the named-city query, which does not select it
    std::string CityName;
    std::string CityLat;
    std::string CityLon;
};

class RefDatabase {
public:
    virtual ~RefDatabase() = default;

    // Opens `path`; throws RefDbError when it is missing, unreadable or not a database.
    static std::unique_ptr<RefDatabase> Open(const std::filesystem::path& path);

    // Prefecture names by AreaID.
    virtual std::vector<std::string> QueryPrefectures() = 0;
    // City names of prefecture `areaId` by CityID.
    virtual std::vector<std::string> QueryCities(int areaId) = 0;
    // Category rows, the small categories of one middle category consecutive.
    virtual std::vector<CategoryRow> QueryCategories() = 0;
    // Cities of the ticked prefectures; `positions` are 0-based list positions.
    virtual std::vector<CityRow> QueryTickedPrefectureCities(const std::vector<int>& positions) = 0;
    // Cities of prefecture `areaId` whose name is one of `names` (trimmed), by CityID.
    virtual std::vector<CityRow> QueryNamedCities(const std::vector<std::string>& names, int areaId) = 0;
};

} // namespace lumio
