#include "refdb/sqlite_ref_database.h"

#include "common/codepage.h"
#include "common/textops.h"
#include "refdb/query_texts.h"

#include <utility>

namespace lumio {
namespace {

// Reads a column of the current row as code page 932 text.
std::string AnsiColumn(const SqliteStatement& statement, int column)
{
    return Utf8ToCp932(statement.ColumnText(column));
}

} // namespace

SqliteRefDatabase::SqliteRefDatabase(SqliteConnection connection) : connection_(std::move(connection))
{
}

std::vector<std::string> SqliteRefDatabase::QueryAreaNames(const std::string& sql)
{
    SqliteStatement statement = connection_.Prepare(sql);
    const int areaName = statement.ColumnIndex("AREANAME");
    std::vector<std::string> names;
    while (statement.Step())
        names.push_back(AnsiColumn(statement, areaName));
    return names;
}

std::vector<std::string> SqliteRefDatabase::QueryPrefectures()
{
    return QueryAreaNames(PrefectureListSql());
}

std::vector<std::string> SqliteRefDatabase::QueryCities(int areaId)
{
    return QueryAreaNames(CityListSql(areaId));
}

std::vector<CategoryRow> SqliteRefDatabase::QueryCategories()
{
    SqliteStatement statement = connection_.Prepare(CategorySql());
    const int middleId = statement.ColumnIndex("Ctgr_M_ID");
    const int middleName = statement.ColumnIndex("Ctgr_M_Name");
    const int smallId = statement.ColumnIndex("Ctgr_S_ID");
    const int smallName = statement.ColumnIndex("Ctgr_S_Name");
    std::vector<CategoryRow> rows;
    while (statement.Step()) {
        rows.push_back({AnsiColumn(statement, middleId), AnsiColumn(statement, middleName),
                        AnsiColumn(statement, smallId), AnsiColumn(statement, smallName)});
    }
    return rows;
}

std::vector<CityRow> SqliteRefDatabase::QueryTickedPrefectureCities(const std::vector<int>& positions)
{
    // Nothing ticked selects nothing; an empty condition would not be valid SQL.
    if (positions.empty())
        return {};
    SqliteStatement statement = connection_.Prepare(TickedPrefectureCitySql(positions));
    const int areaId = statement.ColumnIndex("AreaID");
    const int cityId = statement.ColumnIndex("CityID");
    const int areaName = statement.ColumnIndex("AreaName");
    const int cityName = statement.ColumnIndex("CityName");
    const int cityLat = statement.ColumnIndex("CityLat");
    const int cityLon = statement.ColumnIndex("CityLon");
    std::vector<CityRow> rows;
    while (statement.Step()) {
        rows.push_back({AnsiColumn(statement, areaId), AnsiColumn(statement, cityId), AnsiColumn(statement, areaName),
                        AnsiColumn(statement, cityName), AnsiColumn(statement, cityLat),
                        AnsiColumn(statement, cityLon)});
    }
    return rows;
}

std::vector<CityRow> SqliteRefDatabase::QueryNamedCities(const std::vector<std::string>& names, int areaId)
{
    if (names.empty())
        return {};
    SqliteStatement statement = connection_.Prepare(NamedCitySql(names.size(), areaId));
    for (std::size_t i = 0; i < names.size(); ++i)
        statement.BindText(static_cast<int>(i) + 1, ToUTF8(TrimText(names[i])));
    const int areaIdColumn = statement.ColumnIndex("AreaID");
    const int cityId = statement.ColumnIndex("CityID");
    const int cityName = statement.ColumnIndex("CityName");
    const int cityLat = statement.ColumnIndex("CityLat");
    const int cityLon = statement.ColumnIndex("CityLon");
    std::vector<CityRow> rows;
    while (statement.Step()) {
        rows.push_back({AnsiColumn(statement, areaIdColumn),
                        AnsiColumn(statement, cityId),
                        {},
                        AnsiColumn(statement, cityName),
                        AnsiColumn(statement, cityLat),
                        AnsiColumn(statement, cityLon)});
    }
    return rows;
}

} // namespace lumio
