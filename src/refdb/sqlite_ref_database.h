// The five reference queries on a SQLite connection, values converted to code page 932.
#pragma once

#include "refdb/refdb.h"
#include "refdb/sqlite_connection.h"

namespace lumio {

class SqliteRefDatabase final : public RefDatabase {
public:
    explicit SqliteRefDatabase(SqliteConnection connection);

    std::vector<std::string> QueryPrefectures() override;
    std::vector<std::string> QueryCities(int areaId) override;
    std::vector<CategoryRow> QueryCategories() override;
    std::vector<CityRow> QueryTickedPrefectureCities(const std::vector<int>& positions) override;
    std::vector<CityRow> QueryNamedCities(const std::vector<std::string>& names, int areaId) override;

private:
    std::vector<std::string> QueryAreaNames(const std::string& sql);
    SqliteConnection connection_;
};

} // namespace lumio
