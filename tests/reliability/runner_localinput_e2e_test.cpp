// lumiomap-harvest started as a process from a folder of its own, with damaged or missing
// local files and outputs it cannot write: the exit code and a message on stderr say
// what is wrong, and the settings file is never changed.
#include "casename.h"
#include "csvcheck.h"
#include "fakeservice.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <random>

extern char** environ;

using namespace std::string_literals;

namespace lumio {
namespace {

using test::FakeReply;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

constexpr int kExitNothingFound = 1;
constexpr int kExitConfigError = 3;
constexpr int kExitOutputError = 4;

void WriteReferenceDatabase(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char* sql =
        "CREATE TABLE T01_AREA_L (AreaID INTEGER, AreaName TEXT);"
        "CREATE TABLE T02_AREA_M (AreaID INTEGER, CityID INTEGER, CityName TEXT, CityLat TEXT, CityLon TEXT);"
        "CREATE TABLE T05_CTGR_M (CtgrID INTEGER, Ctgr_M_ID INTEGER, Ctgr_M_Name TEXT);"
        "CREATE TABLE T06_CTGR_S (CtgrID INTEGER, Ctgr_M_ID INTEGER, Ctgr_S_ID INTEGER, Ctgr_S_Name TEXT);"
        "INSERT INTO T01_AREA_L VALUES (1,'東京都'),(2,'大阪府');"
        "INSERT INTO T02_AREA_M VALUES (1,101,'千代田区','35.69','139.75'),(2,127,'北区','34.70','135.50');"
        "INSERT INTO T05_CTGR_M VALUES (1,1,'麺');"
        "INSERT INTO T06_CTGR_S VALUES (1,1,1,'ラーメン');";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

struct ProcessResult {
    int exitCode = -1;
    std::string err;
};

class RunnerLocalInput : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir_ / "db");
        exe_ = dir_ / "lumiomap-harvest";
        std::filesystem::copy_file(LUMIO_HARVEST_EXE, exe_);
        WriteReferenceDatabase(dir_ / "db" / "lmp_data.db");
        // Every search finds nothing, so a run that gets going ends quickly.
        service_.Serve("/", FakeReply::Text("<html>{\"eappid\":\"id\"}</html>"));
        service_.Serve("/proxy/search", FakeReply::Text("{\"ResultInfo\":{\"Count\":0},\"Feature\":[]}"));
    }

    std::string ServiceSection() const
    {
        const std::string origin = service_.Origin();
        return "[Service]\r\nWebHost=" + origin + "\r\nPlaceHost=" + origin + "\r\nLocalSearchHost=" + origin
             + "\r\nPostalHost=" + origin + "\r\n";
    }

    void WriteSettings(const std::string& bytes) { WriteFileBytes(dir_ / "db" / "lmp.ini", bytes); }

    ProcessResult Run(const std::string& output)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string errFile = (dir_ / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        std::string program = exe_.string();
        std::string argument = output;
        char* argv[] = {program.data(), argument.data(), nullptr};
        pid_t pid = -1;
        ProcessResult result;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0) {
            int status = 0;
            if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
                result.exitCode = WEXITSTATUS(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.err = ReadFileBytes(errFile);
        return result;
    }

    TempDir dir_;
    test::FakeService service_;
    std::filesystem::path exe_;
};

struct DatabaseCase {
    const char* name;
    bool present;
    std::string bytes;
};

class RunnerDatabase : public RunnerLocalInput, public testing::WithParamInterface<DatabaseCase> {};

TEST_P(RunnerDatabase, ExitsThreeNamingTheDatabase)
{
    const std::filesystem::path database = dir_ / "db" / "lmp_data.db";
    std::filesystem::remove(database);
    if (GetParam().present)
        WriteFileBytes(database, GetParam().bytes);
    const std::string settings = "[Config]\r\nSort=0\r\nArea=0\r\nSelArea=\r\nCategory=11\r\n" + ServiceSection();
    WriteSettings(settings);

    const ProcessResult result = Run((dir_ / "out.csv").string());

    EXPECT_EQ(result.exitCode, kExitConfigError) << result.err;
    EXPECT_NE(result.err.find("データベース"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(database.string()), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.csv"));
    EXPECT_EQ(ReadFileBytes(dir_ / "db" / "lmp.ini"), settings);
}

INSTANTIATE_TEST_SUITE_P(Files, RunnerDatabase,
                         testing::Values(DatabaseCase{"Missing", false, ""}, DatabaseCase{"Empty", true, ""},
                                         DatabaseCase{"RandomBytes", true, RandomBytes(8192, 21)},
                                         DatabaseCase{"SqliteHeaderThenGarbage", true,
                                                      std::string("SQLite format 3\0", 16) + RandomBytes(4080, 22)}),
                         test::CaseName());

struct SettingsCase {
    const char* name;
    std::string config; // the bytes before the [Service] section
    int exitCode;
    const char* errorPart; // expected in stderr
    int searches;          // requests to the search
};

class RunnerSettings : public RunnerLocalInput, public testing::WithParamInterface<SettingsCase> {};

TEST_P(RunnerSettings, NoCrashAndASensibleSelection)
{
    const std::string settings = GetParam().config + ServiceSection();
    WriteSettings(settings);

    const ProcessResult result = Run((dir_ / "out.csv").string());

    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_NE(result.err.find(GetParam().errorPart), std::string::npos) << result.err;
    EXPECT_EQ(service_.RequestsTo("/proxy/search").size(), static_cast<std::size_t>(GetParam().searches));
    EXPECT_EQ(ReadFileBytes(dir_ / "db" / "lmp.ini"), settings);
}

// The tree has two nodes (麺, ラーメン), the prefecture list two entries.
INSTANTIATE_TEST_SUITE_P(
    Files, RunnerSettings,
    testing::Values(
        SettingsCase{"GarbageBeforeService", RandomBytes(2048, 31) + "\r\n", kExitConfigError, "業種", 0},
        SettingsCase{"MissingConfigSection", "", kExitConfigError, "業種", 0},
        SettingsCase{"BinaryBytesInValues",
                     "[Config]\r\nArea=\x01\x02\r\nSelArea=1\0\xFF\r\nCategory=\x80\x81\r\n"s,
                     kExitConfigError, "業種", 0},
        SettingsCase{"TickStringsLongerThanTheBuffer",
                     "[Config]\r\nArea=0\r\nSelArea=" + std::string(5000, '1') + "\r\nCategory=" + std::string(5000, '1')
                         + "\r\n",
                     kExitNothingFound, "書き込んだ行数: 0", 2},
        SettingsCase{"VeryLongLines",
                     std::string(200'000, ';') + "\r\n[Config]\r\nArea=0\r\nSelArea=01\r\nCategory=01\r\n"
                         + std::string(200'000, 'z') + "=1\r\n",
                     kExitNothingFound, "書き込んだ行数: 0", 1}),
    test::CaseName());

TEST_F(RunnerLocalInput, MissingServiceSectionExitsThree)
{
    WriteSettings("[Config]\r\nCategory=11\r\n");

    const ProcessResult result = Run((dir_ / "out.csv").string());

    EXPECT_EQ(result.exitCode, kExitConfigError);
    EXPECT_NE(result.err.find("[Service]"), std::string::npos) << result.err;
}

struct OutputCase {
    const char* name;
    std::string output; // "{DIR}" stands for the test's folder
};

class RunnerOutput : public RunnerLocalInput, public testing::WithParamInterface<OutputCase> {};

TEST_P(RunnerOutput, ExitsFourNamingTheFile)
{
    WriteFileBytes(dir_ / "plain", "keep me");
    const std::string settings = "[Config]\r\nArea=0\r\nSelArea=\r\nCategory=11\r\n" + ServiceSection();
    WriteSettings(settings);
    std::string output = GetParam().output;
    if (output.starts_with("{DIR}"))
        output = dir_.Path().string() + output.substr(5);

    const ProcessResult result = Run(output);

    EXPECT_EQ(result.exitCode, kExitOutputError) << result.err;
    EXPECT_NE(result.err.find("出力ファイル"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(output), std::string::npos) << result.err;
    EXPECT_EQ(ReadFileBytes(dir_ / "plain"), "keep me");
    EXPECT_EQ(ReadFileBytes(dir_ / "db" / "lmp.ini"), settings);
    EXPECT_EQ(service_.RequestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Paths, RunnerOutput,
                         testing::Values(OutputCase{"UnderARegularFile", "{DIR}/plain/out.csv"},
                                         OutputCase{"InAMissingFolder", "{DIR}/missing/out.csv"},
                                         OutputCase{"InProc", "/proc/self/out.csv"},
                                         OutputCase{"DiskFull", "/dev/full"}),
                         test::CaseName());

TEST_F(RunnerLocalInput, WritableOutputStillRuns)
{
    WriteSettings("[Config]\r\nArea=0\r\nSelArea=\r\nCategory=11\r\n" + ServiceSection());

    const ProcessResult result = Run((dir_ / "out.csv").string());

    EXPECT_EQ(result.exitCode, kExitNothingFound) << result.err;
    EXPECT_EQ(service_.RequestsTo("/proxy/search").size(), 2u);
    test::CsvFile csv;
    EXPECT_EQ(test::CheckCsvFile(ReadFileBytes(dir_ / "out.csv"), csv), "");
    EXPECT_TRUE(csv.rows.empty());
}

} // namespace
} // namespace lumio
