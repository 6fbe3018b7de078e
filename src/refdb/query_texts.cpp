#include "refdb/query_texts.h"

namespace lumio {

std::string PrefectureListSql()
{
    return "SELECT AreaName AS AREANAME FROM T01_AREA_L ORDER BY AreaID";
}

std::string CityListSql(int areaId)
{
    return "SELECT CityName AS AREANAME FROM T02_AREA_M WHERE AreaID = " + std::to_string(areaId) + " ORDER BY CityID";
}

std::string CategorySql()
{
    return "SELECT T06_CTGR_S.CtgrID, T06_CTGR_S.Ctgr_M_ID, T06_CTGR_S.Ctgr_S_ID, "
           "T05_CTGR_M.Ctgr_M_Name, T06_CTGR_S.Ctgr_S_Name FROM T05_CTGR_M INNER JOIN T06_CTGR_S "
           "ON (T05_CTGR_M.CtgrID = T06_CTGR_S.CtgrID) AND (T05_CTGR_M.Ctgr_M_ID = "
           "T06_CTGR_S.Ctgr_M_ID) ORDER BY T06_CTGR_S.CtgrID, T06_CTGR_S.Ctgr_M_ID, "
           "T06_CTGR_S.Ctgr_S_ID";
}

std::string TickedPrefectureCitySql(const std::vector<int>& positions)
{
    std::string condition;
    for (const int position : positions) {
        if (!condition.empty())
            condition += " OR ";
        // Widened so that the last int position cannot overflow when counted from 1.
        condition += "T01_AREA_L.AreaID = " + std::to_string(static_cast<long long>(position) + 1);
    }
    return "SELECT T02_AREA_M.AreaID, T02_AREA_M.CityID, T01_AREA_L.AreaName, "
           "T02_AREA_M.CityName, T02_AREA_M.CityLat, T02_AREA_M.CityLon FROM T01_AREA_L "
           "INNER JOIN T02_AREA_M ON T01_AREA_L.AreaID = T02_AREA_M.AreaID WHERE ("
         + condition + ") ORDER BY T02_AREA_M.AreaID, T02_AREA_M.CityID";
}

std::string NamedCitySql(std::size_t nameCount, int areaId)
{
    std::string condition;
    for (std::size_t i = 0; i < nameCount; ++i) {
        if (!condition.empty())
            condition += " OR ";
        condition += "CityName = ?";
    }
    return "SELECT AreaID, CityID, CityName, CityLat, CityLon FROM T02_AREA_M WHERE ((" + condition
         + ") AND (AreaID = " + std::to_string(areaId) + ")) ORDER BY CityID";
}

} // namespace lumio
