// The SQL texts of the five reference queries. Variable parts are integers spliced
// in decimal, or "?" parameters for city names, so no outside text enters the SQL.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lumio {

std::string PrefectureListSql();
std::string CityListSql(int areaId);
std::string CategorySql();
// One "T01_AREA_L.AreaID = position+1" term per position, joined by " OR ".
std::string TickedPrefectureCitySql(const std::vector<int>& positions);
// One "CityName = ?" term per name, joined by " OR ", then the prefecture.
std::string NamedCitySql(std::size_t nameCount, int areaId);

} // namespace lumio
