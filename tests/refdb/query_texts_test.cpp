// The statement texts of the five queries, with their spliced parts.
#include "refdb/query_texts.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

struct SqlCase {
    const char* name;
    std::string actual;
    const char* expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SqlCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class QueryTextTest : public ::testing::TestWithParam<SqlCase> {};

TEST_P(QueryTextTest, ReadsAsTheProgramSendsIt)
{
    EXPECT_EQ(GetParam().actual, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    FiveQueries, QueryTextTest,
    ::testing::Values(SqlCase{"PrefectureList", PrefectureListSql(),
                              "SELECT AreaName AS AREANAME FROM T01_AREA_L ORDER BY AreaID"},
                      SqlCase{"CityList", CityListSql(13),
                              "SELECT CityName AS AREANAME FROM T02_AREA_M WHERE AreaID = 13 ORDER BY CityID"},
                      SqlCase{"Category", CategorySql(),
                              "SELECT T06_CTGR_S.CtgrID, T06_CTGR_S.Ctgr_M_ID, T06_CTGR_S.Ctgr_S_ID, "
                              "T05_CTGR_M.Ctgr_M_Name, T06_CTGR_S.Ctgr_S_Name FROM T05_CTGR_M INNER JOIN "
                              "T06_CTGR_S ON (T05_CTGR_M.CtgrID = T06_CTGR_S.CtgrID) AND (T05_CTGR_M.Ctgr_M_ID "
                              "= T06_CTGR_S.Ctgr_M_ID) ORDER BY T06_CTGR_S.CtgrID, T06_CTGR_S.Ctgr_M_ID, "
                              "T06_CTGR_S.Ctgr_S_ID"},
                      SqlCase{"TickedFirstAndThirteenth", TickedPrefectureCitySql({0, 12}),
                              "SELECT T02_AREA_M.AreaID, T02_AREA_M.CityID, T01_AREA_L.AreaName, "
                              "T02_AREA_M.CityName, T02_AREA_M.CityLat, T02_AREA_M.CityLon FROM T01_AREA_L "
                              "INNER JOIN T02_AREA_M ON T01_AREA_L.AreaID = T02_AREA_M.AreaID WHERE "
                              "(T01_AREA_L.AreaID = 1 OR T01_AREA_L.AreaID = 13) ORDER BY T02_AREA_M.AreaID, "
                              "T02_AREA_M.CityID"},
                      SqlCase{"TickedKeepsListOrder", TickedPrefectureCitySql({12, 0}),
                              "SELECT T02_AREA_M.AreaID, T02_AREA_M.CityID, T01_AREA_L.AreaName, "
                              "T02_AREA_M.CityName, T02_AREA_M.CityLat, T02_AREA_M.CityLon FROM T01_AREA_L "
                              "INNER JOIN T02_AREA_M ON T01_AREA_L.AreaID = T02_AREA_M.AreaID WHERE "
                              "(T01_AREA_L.AreaID = 13 OR T01_AREA_L.AreaID = 1) ORDER BY T02_AREA_M.AreaID, "
                              "T02_AREA_M.CityID"},
                      SqlCase{"NamedTwoCities", NamedCitySql(2, 13),
                              "SELECT AreaID, CityID, CityName, CityLat, CityLon FROM T02_AREA_M WHERE "
                              "((CityName = ? OR CityName = ?) AND (AreaID = 13)) ORDER BY CityID"},
                      SqlCase{"NamedOneCity", NamedCitySql(1, 1),
                              "SELECT AreaID, CityID, CityName, CityLat, CityLon FROM T02_AREA_M WHERE "
                              "((CityName = ?) AND (AreaID = 1)) ORDER BY CityID"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(QueryTextTest, EveryPrefectureTickedGivesFortySevenTermsInListOrder)
{
    std::vector<int> positions;
    std::string condition;
    for (int position = 0; position < 47; ++position) {
        positions.push_back(position);
        condition += (position == 0 ? "" : " OR ") + std::string("T01_AREA_L.AreaID = ") + std::to_string(position + 1);
    }
    const std::string sql = TickedPrefectureCitySql(positions);
    EXPECT_NE(sql.find("WHERE (" + condition + ") ORDER BY"), std::string::npos) << sql;
}

} // namespace
} // namespace lumio
