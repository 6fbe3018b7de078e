// lumiomap-harvest run as a process from a folder of its own (copy of the executable,
// db/lmp_data.db, db/lmp.ini) against the fake services.
#include "casename.h"
#include "engine/journal/lastrun.h"
#include "harvestrunnerfixture.h"
#include "heldreply.h"
#include "runnerchecks.h"

#include <gtest/gtest.h>

#include <csignal>

#include <atomic>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::FakeReply;
using test::FakeService;
using test::HarvestRunnerE2E;
using test::ReadFileBytes;
using test::RunnerResult;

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
    EXPECT_NE(searches[1].query.find("&query=%E6%9D%B1%E4%BA%AC%E9%83%BD%E4%B8%AD%E5%A4%AE%E5%8C%BA+"),
              std::string::npos);
    EXPECT_NE(result.err.find("[2/2] 東京都中央区 - ラーメン : 2/2件 取得中"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("書き込んだ行数: 4"), std::string::npos) << result.err;
    EXPECT_EQ(ScratchFilesLeft(), 0);
}

// The account and the messages name each file as a reader can follow it (absolute, no
// ".."); the --report file keeps the output as it was given.
TEST_F(HarvestRunnerE2E, NamesTheFilesNormalisedAndReportsTheOutputAsGiven)
{
    ServePlaces();
    WriteSettings("SelArea=10\r\nCategory=010\r\n");
    std::filesystem::create_directories(folder_ / "demo");
    std::filesystem::create_directories(folder_ / "out2");
    const std::string given = (folder_ / "demo/../out2/一覧.csv").string();
    const RunnerResult result = folder_.Run({"--report", (folder_ / "demo/../r.json").string(), given});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::filesystem::path folder = std::filesystem::canonical(folder_.Path());
    EXPECT_NE(result.err.find("出力ファイル: " + (folder / "out2/一覧.csv").string() + "\n"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("レポート: " + (folder / "out2/一覧_レポート.html").string() + "\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("/../"), std::string::npos) << result.err;
    const std::vector<QJsonObject> account = test::JsonLines(ReadFileBytes(folder / "r.json"));
    ASSERT_EQ(account.size(), 1u);
    EXPECT_EQ(test::JsonText(account[0], "output"), given);

    // A message before the run names the file so too.
    const RunnerResult refused = folder_.Run({"--report", (folder_ / "demo/../out2").string(), given});
    EXPECT_EQ(refused.exitCode, 4) << refused.err;
    EXPECT_NE(refused.err.find("フォルダです）: " + (folder / "out2").string() + "\n"), std::string::npos)
        << refused.err;
}

struct ContactPlanCase {
    const char* name;
    const char* saved;              // Option7 in the settings
    std::vector<std::string> extra; // before the output
    bool said;
};

class DryRunContactPass : public HarvestRunnerE2E, public testing::WithParamInterface<ContactPlanCase> {};

// --dry-run says whether a contact pass follows the run, and names the file it would write.
TEST_P(DryRunContactPass, SaysWhetherThePassFollows)
{
    const ContactPlanCase& row = GetParam();
    WriteSettings(std::string("SelArea=10\r\nCategory=010\r\n") + row.saved);
    std::vector<std::string> args = {"--dry-run", "--no-history"};
    args.insert(args.end(), row.extra.begin(), row.extra.end());
    args.push_back((folder_ / "out.csv").string());
    const RunnerResult result = folder_.Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string line =
        "連絡先: 取得が最後まで終わったら、店舗サイトから連絡先を取得して " + (folder_ / "out_連絡先.csv").string();
    if (row.said)
        EXPECT_NE(result.err.find("\n" + line + " に書く\n"), std::string::npos) << result.err;
    else
        EXPECT_EQ(result.err.find("連絡先"), std::string::npos) << result.err;
    EXPECT_EQ(service_.RequestCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DryRunContactPass,
    testing::Values(ContactPlanCase{"SavedOption7", "Option7=1\r\n", {}, true},
                    ContactPlanCase{"WithContacts", "", {"--with-contacts"}, true},
                    ContactPlanCase{"NoContactsOverSaved", "Option7=1\r\n", {"--no-contacts"}, false},
                    ContactPlanCase{"Off", "", {}, false}),
    test::CaseName());

// A stored order outside the list is read as the first order, as the window reads it:
// the run sends the searches and writes the bytes of Sort=0.
class StoredSortOutsideTheList : public HarvestRunnerE2E, public testing::WithParamInterface<const char*> {};

TEST_P(StoredSortOutsideTheList, RunsAsTheFirstOrder)
{
    ServePlaces();
    const auto run = [&](const std::string& sort, const std::string& output) {
        WriteSettings("Sort=" + sort + "\r\nArea=0\r\nSelArea=10\r\nCategory=010\r\n");
        service_.ClearRequests();
        const RunnerResult result = folder_.Run({(folder_ / output).string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> searches;
        for (const test::RecordedRequest& request : service_.RequestsTo("/proxy/search"))
            searches.push_back(request.query);
        return std::make_pair(searches, ReadFileBytes(folder_ / output));
    };
    const auto first = run("0", "first.csv");
    const auto stored = run(GetParam(), "stored.csv");
    ASSERT_EQ(first.first.size(), 2u);
    EXPECT_NE(first.first[0].find("&sort=default"), std::string::npos) << first.first[0];
    EXPECT_EQ(stored.first, first.first);
    EXPECT_EQ(stored.second, first.second);
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredSortOutsideTheList, testing::Values("7", "-1"),
                         [](const testing::TestParamInfo<const char*>& row) {
                             return std::string(row.param) == "7" ? std::string("Seven") : std::string("MinusOne");
                         });

TEST_F(HarvestRunnerE2E, SigintKeepsTheRowsAndExitsTwo)
{
    ServePlaces();
    WriteSettings("Area=0\r\nSelArea=10\r\nCategory=011\r\n");
    std::atomic<pid_t> child{-1};
    std::atomic<bool> ownScratchFileInUse{false};
    // The user presses Ctrl+C while the second place of the first search is fetched.
    const std::string detail = test::Fixture("detail_small.html");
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
    service_.Serve("/", FakeReply::Text(test::Fixture("home.html")));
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
    folder_.WriteSettings("[Config]\r\nSelArea=10\r\nCategory=01\r\n[Service]\r\nWebHost="
                          + FakeService::RefusedOrigin()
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

struct ContinuedCase {
    const char* name;
    const char* output;   // its name in the folder (any bytes)
    std::string inJson;   // the name as the JSON texts give it
    std::size_t killedIn; // the pair whose search the runner was killed on
};

class ContinuedRun : public HarvestRunnerE2E, public testing::WithParamInterface<ContinuedCase> {};

// Killed, listed with --dry-run --resume, continued with --resume: neither needs the
// reference database, the JSON stays UTF-8 whatever the name, and the window's record of
// its own last run is never written by the runner.
TEST_P(ContinuedRun, WithoutTheDatabaseToTheWholeFile)
{
    const ContinuedCase& row = GetParam();
    ServePlaces();
    // 東京都's 千代田区 under ラーメン and うどん: two pairs.
    WriteSettings("Area=1\r\nSelArea=10\r\nCategory=011\r\n");
    const RunnerResult whole = folder_.Run({(folder_ / "whole.csv").string()});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const RunnerResult plan = folder_.Run({"--dry-run", (folder_ / "whole.csv").string()});
    const std::string output = (folder_ / row.output).string();

    service_.ClearRequests();
    test::HeldReply held;
    service_.Handle("/proxy/search", held.Handler(FakeReply::Text(test::Fixture("search_two.json")), [&] {
        return service_.RequestsTo("/proxy/search").size() == row.killedIn;
    }));
    const pid_t pid = folder_.Start({output});
    const bool wasHeld = held.WaitUntilHeld();
    kill(pid, SIGKILL);
    folder_.Wait(pid);
    held.Release();
    ASSERT_TRUE(wasHeld);
    ASSERT_TRUE(std::filesystem::exists(output + ".journal"));
    std::filesystem::rename(folder_.DatabaseFile(), folder_ / "away.db");
    service_.ClearRequests();

    const RunnerResult left = folder_.Run({"--dry-run", "--resume", output});
    EXPECT_EQ(left.exitCode, 0) << left.err;
    std::size_t skipped = 0;
    for (std::size_t k = 1; k < row.killedIn; ++k)
        skipped = plan.out.find('\n', skipped) + 1;
    EXPECT_EQ(left.out, plan.out.substr(skipped));
    EXPECT_NE(left.err.find("残り: " + std::to_string(3 - row.killedIn)), std::string::npos) << left.err;
    EXPECT_EQ(service_.RequestCount(), 0u);

    const std::filesystem::path report = folder_ / "report.json";
    const RunnerResult resumed = folder_.Run({"--resume", "--progress", "json", "--report", report.string(), output});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
    const std::vector<QJsonObject> lines = test::JsonLines(resumed.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(test::JsonText(lines.back(), "event"), "end");
    EXPECT_EQ(test::JsonNumber(lines.back(), "exit_code"), 0);
    const std::vector<QJsonObject> account = test::JsonLines(ReadFileBytes(report));
    ASSERT_EQ(account.size(), 1u);
    EXPECT_EQ(test::JsonText(account[0], "output"), folder_.Path().string() + "/" + row.inJson);
    EXPECT_TRUE(account[0][QStringLiteral("resumed")].toBool());
    EXPECT_TRUE(account[0][QStringLiteral("complete")].toBool());
    EXPECT_EQ(ReadFileBytes(output), ReadFileBytes(folder_ / "whole.csv"));
    EXPECT_FALSE(std::filesystem::exists(output + ".journal"));
    EXPECT_FALSE(std::filesystem::exists(LastRunRecordFor(folder_.SettingsFile())));
}

INSTANTIATE_TEST_SUITE_P(Orders, ContinuedRun,
                         testing::Values(ContinuedCase{"KilledInTheFirstPair", "out.csv", "out.csv", 1},
                                         // 東京.csv in code page 932.
                                         ContinuedCase{"KilledInTheLastPairNamedInCodePage932", "\x93\x8C\x8B\x9E.csv",
                                                       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.csv", 2},
                                         ContinuedCase{"KilledInTheLastPairNamedWithAStrayByte", "a\xFF.csv",
                                                       "a\xEF\xBF\xBD.csv", 2}),
                         [](const testing::TestParamInfo<ContinuedCase>& row) { return std::string(row.param.name); });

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
