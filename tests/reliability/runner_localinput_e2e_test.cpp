// lumiomap-harvest started as a process from a folder of its own, with damaged or missing
// local files and outputs it cannot write: the exit code and a message on stderr say
// what is wrong, and the settings file is never changed.
#include "casename.h"
#include "csvcheck.h"
#include "fakeservice.h"
#include "randombytes.h"
#include "runnerfolder.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::FakeReply;
using test::RandomBytes;
using test::ReadFileBytes;
using test::RunnerResult;
using test::WriteFileBytes;

constexpr int kExitNothingFound = 1;
constexpr int kExitConfigError = 3;
constexpr int kExitOutputError = 4;

// Two prefectures with one city each, one middle category with one small one.
constexpr const char* kReferenceRows =
    "INSERT INTO T01_AREA_L VALUES (1,'東京都'),(2,'大阪府');"
    "INSERT INTO T02_AREA_M VALUES (1,101,'千代田区','35.69','139.75'),(2,127,'北区','34.70','135.50');"
    "INSERT INTO T05_CTGR_M VALUES (1,1,'麺');"
    "INSERT INTO T06_CTGR_S VALUES (1,1,1,'ラーメン');";

class RunnerLocalInput : public testing::Test {
protected:
    void SetUp() override
    {
        folder_.WriteReferenceDatabase(kReferenceRows);
        // Every search finds nothing, so a run that gets going ends quickly.
        service_.Serve("/", FakeReply::Text("<html>{\"eappid\":\"id\"}</html>"));
        service_.Serve("/proxy/search", FakeReply::Text("{\"ResultInfo\":{\"Count\":0},\"Feature\":[]}"));
    }

    std::string ServiceSection() const { return test::ServiceSection(service_.Origin()); }

    RunnerResult Run(const std::string& output) { return folder_.Run({output}); }

    test::RunnerFolder folder_{LUMIO_HARVEST_EXE};
    test::FakeService service_;
};

struct DatabaseCase {
    const char* name;
    bool present;
    std::string bytes;
};

class RunnerDatabase : public RunnerLocalInput, public testing::WithParamInterface<DatabaseCase> {};

TEST_P(RunnerDatabase, ExitsThreeNamingTheDatabase)
{
    const std::filesystem::path database = folder_.DatabaseFile();
    std::filesystem::remove(database);
    if (GetParam().present)
        WriteFileBytes(database, GetParam().bytes);
    const std::string settings = "[Config]\r\nSort=0\r\nArea=0\r\nSelArea=\r\nCategory=11\r\n" + ServiceSection();
    folder_.WriteSettings(settings);

    const RunnerResult result = Run((folder_ / "out.csv").string());

    EXPECT_EQ(result.exitCode, kExitConfigError) << result.err;
    EXPECT_NE(result.err.find("データベース"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(database.string()), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.csv"));
    EXPECT_EQ(ReadFileBytes(folder_.SettingsFile()), settings);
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
    folder_.WriteSettings(settings);

    const RunnerResult result = Run((folder_ / "out.csv").string());

    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_NE(result.err.find(GetParam().errorPart), std::string::npos) << result.err;
    EXPECT_EQ(service_.RequestsTo("/proxy/search").size(), static_cast<std::size_t>(GetParam().searches));
    EXPECT_EQ(ReadFileBytes(folder_.SettingsFile()), settings);
}

// The tree has two nodes (麺, ラーメン), the prefecture list two entries.
INSTANTIATE_TEST_SUITE_P(
    Files, RunnerSettings,
    testing::Values(SettingsCase{"GarbageBeforeService", RandomBytes(2048, 31) + "\r\n", kExitConfigError, "業種", 0},
                    SettingsCase{"MissingConfigSection", "", kExitConfigError, "業種", 0},
                    SettingsCase{"BinaryBytesInValues",
                                 "[Config]\r\nArea=\x01\x02\r\nSelArea=1\0\xFF\r\nCategory=\x80\x81\r\n"s,
                                 kExitConfigError, "業種", 0},
                    SettingsCase{"TickStringsLongerThanTheBuffer",
                                 "[Config]\r\nArea=0\r\nSelArea=" + std::string(5000, '1')
                                     + "\r\nCategory=" + std::string(5000, '1') + "\r\n",
                                 kExitNothingFound, "書き込んだ行数: 0", 2},
                    SettingsCase{"VeryLongLines",
                                 std::string(200'000, ';') + "\r\n[Config]\r\nArea=0\r\nSelArea=01\r\nCategory=01\r\n"
                                     + std::string(200'000, 'z') + "=1\r\n",
                                 kExitNothingFound, "書き込んだ行数: 0", 1}),
    test::CaseName());

TEST_F(RunnerLocalInput, MissingServiceSectionExitsThree)
{
    folder_.WriteSettings("[Config]\r\nCategory=11\r\n");

    const RunnerResult result = Run((folder_ / "out.csv").string());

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
    WriteFileBytes(folder_ / "plain", "keep me");
    const std::string settings = "[Config]\r\nArea=0\r\nSelArea=\r\nCategory=11\r\n" + ServiceSection();
    folder_.WriteSettings(settings);
    std::string output = GetParam().output;
    if (output.starts_with("{DIR}"))
        output = folder_.Path().string() + output.substr(5);

    const RunnerResult result = Run(output);

    EXPECT_EQ(result.exitCode, kExitOutputError) << result.err;
    EXPECT_NE(result.err.find("出力ファイル"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(output), std::string::npos) << result.err;
    EXPECT_EQ(ReadFileBytes(folder_ / "plain"), "keep me");
    EXPECT_EQ(ReadFileBytes(folder_.SettingsFile()), settings);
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
    folder_.WriteSettings("[Config]\r\nArea=0\r\nSelArea=\r\nCategory=11\r\n" + ServiceSection());

    const RunnerResult result = Run((folder_ / "out.csv").string());

    EXPECT_EQ(result.exitCode, kExitNothingFound) << result.err;
    EXPECT_EQ(service_.RequestsTo("/proxy/search").size(), 2u);
    test::CsvFile csv;
    EXPECT_EQ(test::CheckCsvFile(ReadFileBytes(folder_ / "out.csv"), csv), "");
    EXPECT_TRUE(csv.rows.empty());
}

} // namespace
} // namespace lumio
