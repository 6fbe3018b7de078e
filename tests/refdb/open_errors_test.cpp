// Files that are missing, unreadable, damaged or lack the tables give clear errors.
#include "refdb/refdb.h"
#include "refdb_test_support.h"

#include "casename.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A Jet header page: bytes 0-3 "00 01 00 00", the engine name, the version at 0x14.
std::string JetHeaderPage(char version)
{
    std::string page(4096, '\0');
    page.replace(0, 4, std::string("\x00\x01\x00\x00", 4));
    page.replace(4, 15, "Standard Jet DB");
    page[0x14] = version;
    return page;
}

void CreateSqlite(const std::filesystem::path& path, const char* schema)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

struct OpenFailure {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path& dir)> make;
    const char* message; // a part of the error's text
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const OpenFailure& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class OpenFailureTest : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(OpenFailureTest, ThrowsWithAMessageNamingTheCause)
{
    const auto dir = test::FreshDir("open");
    const auto path = GetParam().make(dir);
    try {
        RefDatabase::Open(path);
        FAIL() << "opened " << path;
    } catch (const RefDbError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(GetParam().message), std::string::npos) << text;
        EXPECT_NE(text.find(path.string()), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OpenFailureTest,
                         ::testing::Values(OpenFailure{"Missing", [](const auto& dir) { return dir / "lmp_data.db"; },
                                                       "No such file or directory"},
                                           OpenFailure{"Directory",
                                                       [](const auto& dir) {
                                                           std::filesystem::create_directory(dir / "lmp_data.db");
                                                           return dir / "lmp_data.db";
                                                       },
                                                       "Is a directory"},
                                           OpenFailure{"NotADatabase",
                                                       [](const auto& dir) {
                                                           WriteFile(dir / "lmp_data.db", std::string(8192, 'x'));
                                                           return dir / "lmp_data.db";
                                                       },
                                                       "file is not a database"},
                                           OpenFailure{"DamagedSqlite",
                                                       [](const auto& dir) {
                                                           std::string bytes = test::ReadWhole(test::ShippedDb());
                                                           bytes.resize(bytes.size() / 3);
                                                           bytes.replace(100, 200, std::string(200, '\xFF'));
                                                           WriteFile(dir / "lmp_data.db", bytes);
                                                           return dir / "lmp_data.db";
                                                       },
                                                       "malformed"},
                                           OpenFailure{"JetHeaderOnly",
                                                       [](const auto& dir) {
                                                           WriteFile(dir / "lmp_data.db", JetHeaderPage('\x01'));
                                                           return dir / "lmp_data.db";
                                                       },
                                                       "Jet"},
                                           OpenFailure{"Jet3File",
                                                       [](const auto& dir) {
                                                           WriteFile(dir / "lmp_data.db",
                                                                     JetHeaderPage('\x00') + std::string(4096, '\0'));
                                                           return dir / "lmp_data.db";
                                                       },
                                                       "only the Jet 4.0 file format"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct QueryFailure {
    const char* name;
    const char* schema;
    std::function<void(RefDatabase&)> query;
    const char* message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const QueryFailure& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class QueryFailureTest : public ::testing::TestWithParam<QueryFailure> {};

TEST_P(QueryFailureTest, CarriesTheDatabaseMessage)
{
    const auto path = test::FreshDir("query") / "lmp_data.db";
    CreateSqlite(path, GetParam().schema);
    const auto db = RefDatabase::Open(path);
    try {
        GetParam().query(*db);
        FAIL() << "the query ran";
    } catch (const RefDbError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

constexpr const char* kWithoutCoordinates = "CREATE TABLE T01_AREA_L (AreaID INTEGER, AreaName TEXT);"
                                            "CREATE TABLE T02_AREA_M (AreaID INTEGER, CityID INTEGER, CityName TEXT);";

INSTANTIATE_TEST_SUITE_P(
    Schemas, QueryFailureTest,
    ::testing::Values(QueryFailure{"NoTablesPrefectures", "PRAGMA user_version = 1",
                                   [](RefDatabase& db) { db.QueryPrefectures(); }, "no such table: T01_AREA_L"},
                      QueryFailure{"NoTablesCategories", "PRAGMA user_version = 1",
                                   [](RefDatabase& db) { db.QueryCategories(); }, "no such table: T05_CTGR_M"},
                      QueryFailure{"NoTablesNamedCities", "PRAGMA user_version = 1",
                                   [](RefDatabase& db) { db.QueryNamedCities({"x"}, 1); }, "no such table: T02_AREA_M"},
                      QueryFailure{"MissingColumn", kWithoutCoordinates,
                                   [](RefDatabase& db) { db.QueryTickedPrefectureCities({0}); },
                                   "no such column: T02_AREA_M.CityLat"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(RefDbReadOnly, QueriesLeaveTheFileAndItsFolderUnchanged)
{
    std::vector<std::filesystem::path> sources{test::ShippedDb()};
    if (!test::FixtureDir().empty())
        sources.push_back(test::FixtureDir() / "jet4-edge.mdb");
    for (const auto& source : sources) {
        const auto dir = test::FreshDir(source.filename().string());
        const auto path = dir / "lmp_data.db";
        std::filesystem::copy_file(source, path);
        const std::string before = test::ReadWhole(path);
        {
            const auto db = RefDatabase::Open(path);
            db->QueryCategories();
            db->QueryTickedPrefectureCities({0, 12});
            db->QueryNamedCities({test::Ansi("新宿区")}, 13);
        }
        EXPECT_EQ(test::ReadWhole(path), before) << source;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
            << "a journal or lock file was left beside " << source;
    }
}

} // namespace
} // namespace lumio
