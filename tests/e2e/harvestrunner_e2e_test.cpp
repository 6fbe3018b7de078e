// lumiomap-harvest run as a process from a folder of its own (copy of the executable,
// db/lmp_data.db, db/lmp.ini) against the fake services.
#include "casename.h"
#include "fakeservice.h"
#include "runnerfolder.h"

#include <gtest/gtest.h>

#include <csignal>

#include <atomic>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::FakeReply;
using test::FakeService;
using test::ReadFileBytes;
using test::RunnerFolder;
using test::RunnerResult;

std::string Fixture(const std::string& name)
{
    return ReadFileBytes(std::filesystem::path(LUMIO_ENGINE_FIXTURES) / name);
}

// Two prefectures, two cities in the first, one middle category with two small ones.
constexpr const char* kReferenceRows =
    "INSERT INTO T01_AREA_L VALUES (1,'東京都'),(2,'大阪府');"
    "INSERT INTO T02_AREA_M VALUES (1,101,'千代田区','35.69','139.75'),(1,102,'中央区','35.67','139.77'),"
    "(2,127,'北区','34.70','135.50');"
    "INSERT INTO T05_CTGR_M VALUES (1,1,'麺');"
    "INSERT INTO T06_CTGR_S VALUES (1,1,1,'ラーメン'),(1,1,2,'うどん');";

class HarvestRunnerE2E : public testing::Test {
protected:
    void SetUp() override { folder_.WriteReferenceDatabase(kReferenceRows); }

    void WriteSettings(const std::string& config, bool withHosts = true)
    {
        folder_.WriteSettings("[Config]\r\n" + config + (withHosts ? test::ServiceSection(service_.Origin()) : ""));
    }

    void ServePlaces()
    {
        service_.Serve("/", FakeReply::Text(Fixture("home.html")));
        service_.Serve("/proxy/search", FakeReply::Text(Fixture("search_two.json")));
        service_.Serve("/v3/place/G1", FakeReply::Text(Fixture("detail_full.html")));
        service_.Serve("/v3/place/G2", FakeReply::Text(Fixture("detail_small.html")));
        const std::string first = Fixture("postal_first_line.xml");
        const std::string later = Fixture("postal_later_line.xml");
        service_.Handle("/PostanWs.aspx", [=](const test::RecordedRequest& request) {
            // The first place's address is in Chiyoda, the second in Osaka.
            return FakeReply::Text(request.query.find("%E7%A5%9E%E7%94%B0") != std::string::npos ? first : later);
        });
    }

    // Header plus the two rows of one search, as the engine's small run writes them.
    std::vector<std::string> ExpectedLines() const
    {
        std::string expected = Fixture("expected_small_run.csv");
        for (std::size_t at; (at = expected.find("{ORIGIN}")) != std::string::npos;)
            expected.replace(at, 8, service_.Origin());
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = expected.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(expected.substr(start, end - start + 2));
        return lines;
    }

    // Files of the db/ folder whose names are those of a scratch file.
    int ScratchFilesLeft() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / "db"))
            count += entry.path().filename().string().starts_with("tmp") ? 1 : 0;
        return count;
    }

    RunnerFolder folder_{LUMIO_HARVEST_EXE};
    FakeService service_;
};

TEST_F(HarvestRunnerE2E, WritesTheCsvOfTheSavedSelection)
{
    ServePlaces();
    // 東京都 ticked, 大阪府 not; only ラーメン (node 1) ticked.
    WriteSettings("Sort=0\r\nOption1=0\r\nArea=0\r\nSelArea=10\r\nCategory=010\r\n");

    const RunnerResult result = folder_.Run({(folder_ / "out.csv").string()});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = ExpectedLines();
    ASSERT_EQ(lines.size(), 3u);
    // Two cities, one category: the same reply gives the same two rows for each.
    EXPECT_EQ(ReadFileBytes(folder_ / "out.csv"), lines[0] + lines[1] + lines[2] + lines[1] + lines[2]);
    const auto searches = service_.RequestsTo("/proxy/search");
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_NE(searches[1].query.find("&query=%E6%9D%B1%E4%BA%AC%E9%83%BD%E4%B8%AD%E5%A4%AE%E5%8C%BA+"), std::string::npos);
    EXPECT_NE(result.err.find("[2/2] 東京都中央区 - ラーメン : 2/2件 取得中"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("書き込んだ行数: 4"), std::string::npos) << result.err;
    EXPECT_EQ(ScratchFilesLeft(), 0);
}

TEST_F(HarvestRunnerE2E, SigintKeepsTheRowsAndExitsTwo)
{
    ServePlaces();
    WriteSettings("Area=0\r\nSelArea=10\r\nCategory=011\r\n");
    std::atomic<pid_t> child{-1};
    std::atomic<bool> ownScratchFileInUse{false};
    // The user presses Ctrl+C while the second place of the first search is fetched.
    const std::string detail = Fixture("detail_small.html");
    const std::filesystem::path dbDir = folder_ / "db";
    service_.Handle("/v3/place/G2", [&, detail](const test::RecordedRequest&) {
        // The earlier replies went through the process's own scratch file.
        ownScratchFileInUse = std::filesystem::exists(dbDir / ("tmp-" + std::to_string(child.load()) + ".dat"));
        kill(child.load(), SIGINT);
        return FakeReply::Text(detail);
    });

    child = folder_.Start({(folder_ / "out.csv").string()});
    const RunnerResult result = folder_.Wait(child);

    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_TRUE(ownScratchFileInUse);
    EXPECT_EQ(ScratchFilesLeft(), 0);
    const std::string csv = ReadFileBytes(folder_ / "out.csv");
    const std::vector<std::string> lines = ExpectedLines();
    // The place being fetched is still written, with what was gathered before the stop
    // was seen and without its postal lookup; nothing starts after it.
    ASSERT_TRUE(csv.starts_with(lines[0] + lines[1])) << csv;
    const std::string last = csv.substr(lines[0].size() + lines[1].size());
    EXPECT_TRUE(last.starts_with("\"\",\"\x92\x86\x89\xD8\",")) << last;
    EXPECT_TRUE(last.ends_with("/place?gid=G2\"\r\n")) << last;
    EXPECT_EQ(service_.RequestsTo("/PostanWs.aspx").size(), 1u);
    EXPECT_EQ(service_.RequestsTo("/proxy/search").size(), 1u);
}

struct ExitCase {
    const char* name;
    const char* config;
    bool withHosts;
    int exitCode;
    const char* message;
};

class HarvestRunnerExit : public HarvestRunnerE2E, public testing::WithParamInterface<ExitCase> {};

TEST_P(HarvestRunnerExit, CodeAndMessage)
{
    service_.Serve("/", FakeReply::Text(Fixture("home.html")));
    service_.Serve("/proxy/search", FakeReply::Text(R"({"Feature":[]})"));
    WriteSettings(GetParam().config, GetParam().withHosts);

    const RunnerResult result = folder_.Run({(folder_ / "out.csv").string()});

    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HarvestRunnerExit,
    testing::Values(ExitCase{"NothingFound", "SelArea=10\r\nCategory=01\r\n", true, 1, "書き込んだ行数: 0"},
                    ExitCase{"NoCategory", "SelArea=10\r\n", true, 3, "業種"},
                    ExitCase{"MiddleOnlyTicked", "SelArea=10\r\nCategory=100\r\n", true, 3, "業種"},
                    ExitCase{"NoHosts", "SelArea=10\r\nCategory=01\r\n", false, 3, "WebHost"},
                    ExitCase{"CityWithoutEntries", "Area=2\r\nSelArea=0\r\nCategory=01\r\n", true, 3, "地域"}),
    [](const testing::TestParamInfo<ExitCase>& row) { return std::string(row.param.name); });

TEST_F(HarvestRunnerE2E, UnreachableServiceExitsNine)
{
    folder_.WriteSettings("[Config]\r\nSelArea=10\r\nCategory=01\r\n[Service]\r\nWebHost=" + FakeService::RefusedOrigin()
                          + "\r\nPlaceHost=p.invalid\r\nLocalSearchHost=l.invalid\r\nPostalHost=z.invalid\r\n");
    EXPECT_EQ(folder_.Run({(folder_ / "out.csv").string()}).exitCode, 9);
}

TEST_F(HarvestRunnerE2E, OutputThatCannotBeWrittenExitsFour)
{
    ServePlaces();
    WriteSettings("SelArea=10\r\nCategory=01\r\n");
    const RunnerResult result = folder_.Run({(folder_ / "missing" / "out.csv").string()});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_NE(result.err.find((folder_ / "missing" / "out.csv").string()), std::string::npos) << result.err;
    EXPECT_EQ(service_.RequestCount(), 0u);
}

TEST_F(HarvestRunnerE2E, HelpAndBadArguments)
{
    const RunnerResult help = folder_.Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("SIGINT"), std::string::npos);
    EXPECT_EQ(folder_.Run({}).exitCode, 3);
    EXPECT_EQ(folder_.Run({"a.csv", "b.csv"}).exitCode, 3);
}

} // namespace
} // namespace lumio
