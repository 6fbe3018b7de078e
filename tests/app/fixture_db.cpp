#include "fixture_db.h"

#include "app/prefectures.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace lumio::test {
namespace {

void Exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "sqlite3_exec failed";
        sqlite3_free(error);
        throw std::runtime_error(message + ": " + sql);
    }
}

} // namespace

void CreateFixtureDatabase(const std::filesystem::path& programDir)
{
    std::filesystem::create_directories(programDir / "db");
    const std::filesystem::path file = programDir / "db" / "lmp_data.db";
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create " + file.string());
    try {
        Exec(db, "CREATE TABLE T01_AREA_L (AreaID INTEGER, AreaName TEXT);"
                 "CREATE TABLE T02_AREA_M (AreaID INTEGER, CityID INTEGER, CityName TEXT, CityLat TEXT, CityLon TEXT);"
                 "CREATE TABLE T05_CTGR_M (CtgrID INTEGER, Ctgr_M_ID INTEGER, Ctgr_M_Name TEXT);"
                 "CREATE TABLE T06_CTGR_S (CtgrID INTEGER, Ctgr_M_ID INTEGER, Ctgr_S_ID INTEGER, Ctgr_S_Name TEXT);");
        for (std::size_t i = 0; i < kPrefectureNames.size(); ++i)
            Exec(db, "INSERT INTO T01_AREA_L VALUES (" + std::to_string(i + 1) + ", '" + kPrefectureNames[i] + "');");
        Exec(db, "INSERT INTO T02_AREA_M VALUES (13, 3, '港区', '35.6581', '139.7516');"
                 "INSERT INTO T02_AREA_M VALUES (13, 1, '千代田区', '35.6940', '139.7536');"
                 "INSERT INTO T02_AREA_M VALUES (13, 2, '中央区', '35.6706', '139.7720');"
                 "INSERT INTO T02_AREA_M VALUES (1, 1, '札幌市', '43.0642', '141.3469');");
        Exec(db, "INSERT INTO T05_CTGR_M VALUES (1, 10, 'ラーメン');"
                 "INSERT INTO T05_CTGR_M VALUES (2, 20, 'カフェ');"
                 "INSERT INTO T05_CTGR_M VALUES (3, 10, '和食');"
                 "INSERT INTO T06_CTGR_S VALUES (1, 10, 2, 'つけ麺');"
                 "INSERT INTO T06_CTGR_S VALUES (1, 10, 1, 'ラーメン');"
                 "INSERT INTO T06_CTGR_S VALUES (2, 20, 1, '喫茶店');"
                 "INSERT INTO T06_CTGR_S VALUES (2, 20, 2, 'コーヒー専門店');"
                 "INSERT INTO T06_CTGR_S VALUES (2, 20, 3, '紅茶専門店');"
                 "INSERT INTO T06_CTGR_S VALUES (3, 10, 1, '寿司');");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

} // namespace lumio::test
