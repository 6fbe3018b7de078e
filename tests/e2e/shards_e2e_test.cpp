// Parts of one run on three processes at once (GNU parallel), merged into the file of a
// single run; and the JSON and bar progress of a run.
#include "casename.h"
#include "cli/progressdisplay.h"
#include "fakeservice.h"
#include "runnerfolder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace lumio {
namespace {

using test::FakeReply;
using test::FakeService;
using test::ReadFileBytes;
using test::RunnerFolder;
using test::RunnerResult;

std::string Fixture(const std::string& name)
{
    return ReadFileBytes(std::filesystem::path(LUMIO_ENGINE_FIXTURES) / name);
}

// Three cities in two prefectures, one middle category with two small ones.
constexpr const char* kReferenceRows =
    "INSERT INTO T01_AREA_L VALUES (1,'東京都'),(2,'大阪府');"
    "INSERT INTO T02_AREA_M VALUES (1,101,'千代田区','35.69','139.75'),(1,102,'中央区','35.67','139.77'),"
    "(2,127,'北区','34.70','135.50');"
    "INSERT INTO T05_CTGR_M VALUES (1,1,'麺');"
    "INSERT INTO T06_CTGR_S VALUES (1,1,1,'ラーメン'),(1,1,2,'うどん');";

// A search reply with a place of this search's own and one that every search lists.
std::string SearchReply(const std::string& query)
{
    const std::string own = "G" + std::to_string(std::hash<std::string>{}(query) % 1000000);
    auto feature = [](const std::string& gid, const std::string& tel) {
        return R"({"id":"1","gid":")" + gid + R"(","name":"ラーメン","subs":[],"description":"d","coordinates":)"
             + R"({"lon":139.7,"lat":35.6},"star":4,"review":3,"tel":")" + tel + R"(","paypayFlag":true})";
    };
    return R"({"ResultInfo":{"Count":2,"Total":2},"Feature":[)" + feature(own, own) + "," + feature("GS", "shared")
         + "]}";
}

class ShardsE2E : public testing::Test {
protected:
    void SetUp() override
    {
        folder_.WriteReferenceDatabase(kReferenceRows);
        folder_.WriteSettings(test::ServiceSection(service_.Origin()));
        service_.Serve("/", FakeReply::Text(Fixture("home.html")));
        service_.Handle("/proxy/search",
                        [](const test::RecordedRequest& request) { return FakeReply::Text(SearchReply(request.query)); });
        service_.ServePrefix("/v3/place/", FakeReply::Text(Fixture("detail_small.html")));
        service_.Serve("/PostanWs.aspx", FakeReply::Text(Fixture("postal_later_line.xml")));
    }

    std::vector<std::string> Selection(const std::string& pairs) const
    {
        if (pairs == "three")
            return {"--prefectures", "東京都,大阪府", "--categories", "ラーメン"};
        return {"--cities", "東京都:千代田区", "--categories", "ラーメン"};
    }

    std::string RunWhole(const std::string& name, const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> args = Selection("three");
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back((folder_ / name).string());
        const RunnerResult result = folder_.Run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return ReadFileBytes(folder_ / name);
    }

    // The three parts at once, started by GNU parallel, each given its number as K.
    void RunPartsInParallel(const std::vector<std::string>& extra)
    {
        std::vector<std::string> args = {"--halt", "never", "-j", "3", "-q", folder_.Executable().string()};
        const std::vector<std::string> selection = Selection("three");
        args.insert(args.end(), selection.begin(), selection.end());
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--progress", "lines", "--shard", "{}/3", (folder_ / "part{}.csv").string(), ":::", "1", "2", "3"});
        const RunnerResult result = folder_.Wait(folder_.StartProgram("parallel", args));
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }

    RunnerResult Merge(const std::vector<std::string>& extra, const std::string& name)
    {
        std::vector<std::string> args = extra;
        args.insert(args.end(), {"--merge", (folder_ / name).string()});
        for (const char* part : {"part1.csv", "part2.csv", "part3.csv"})
            args.push_back((folder_ / part).string());
        return folder_.Run(args);
    }

    RunnerFolder folder_{LUMIO_HARVEST_EXE};
    FakeService service_;
};

// The rows of `csv` after the first of each page URL (the last column), header kept.
std::string FirstRowOfEachPlace(const std::string& csv)
{
    std::string kept;
    std::vector<std::string> seen;
    for (std::size_t start = 0, end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = csv.substr(start, end - start + 2);
        const std::string url = line.substr(line.rfind(",\""));
        if (start > 0 && std::find(seen.begin(), seen.end(), url) != seen.end())
            continue;
        seen.push_back(url);
        kept += line;
    }
    return kept;
}

TEST_F(ShardsE2E, PartsRunAtOnceAndMergedAreTheWholeRun)
{
    const std::string whole = RunWhole("whole.csv");
    RunPartsInParallel({});
    // Each part walked its own pair.
    for (const char* part : {"part1.csv", "part2.csv", "part3.csv"})
        EXPECT_LT(ReadFileBytes(folder_ / part).size(), whole.size()) << part;

    const RunnerResult merged = Merge({}, "merged.csv");
    EXPECT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_EQ(ReadFileBytes(folder_ / "merged.csv"), whole);

    const RunnerResult unique = Merge({"--unique"}, "unique.csv");
    EXPECT_EQ(unique.exitCode, 0) << unique.err;
    const std::string uniqueBytes = ReadFileBytes(folder_ / "unique.csv");
    EXPECT_EQ(uniqueBytes, FirstRowOfEachPlace(whole));
    EXPECT_LT(uniqueBytes.size(), whole.size());
}

TEST_F(ShardsE2E, UniquePartsMergeToTheFirstRowOfEachPlace)
{
    const std::string whole = RunWhole("whole.csv");
    RunPartsInParallel({"--unique"});
    const RunnerResult merged = Merge({"--unique"}, "merged.csv");
    EXPECT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_EQ(ReadFileBytes(folder_ / "merged.csv"), FirstRowOfEachPlace(whole));
    // The same file as one run of the whole selection with one row per place.
    EXPECT_EQ(ReadFileBytes(folder_ / "merged.csv"), RunWhole("whole-unique.csv", {"--unique"}));
}

TEST_F(ShardsE2E, UnfinishedPartIsRefusedByName)
{
    RunPartsInParallel({});
    test::WriteFileBytes(folder_ / "part2.csv.journal", "");
    const RunnerResult merged = Merge({}, "merged.csv");
    EXPECT_EQ(merged.exitCode, 3);
    EXPECT_NE(merged.err.find((folder_ / "part2.csv").string()), std::string::npos) << merged.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "merged.csv"));
}

TEST_F(ShardsE2E, JsonProgressLinesParseAndEndWithTheEnd)
{
    std::vector<std::string> args = Selection("one");
    args.insert(args.end(), {"--progress", "json", (folder_ / "out.csv").string()});
    const RunnerResult result = folder_.Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;

    std::vector<QJsonObject> events;
    for (std::size_t start = 0, end; (end = result.err.find('\n', start)) != std::string::npos; start = end + 1) {
        QJsonParseError error{};
        const QJsonDocument line =
            QJsonDocument::fromJson(QByteArray::fromStdString(result.err.substr(start, end - start)), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << result.err.substr(start, end - start);
        ASSERT_TRUE(line.isObject());
        events.push_back(line.object());
    }
    ASSERT_GE(events.size(), 3u) << result.err;
    EXPECT_EQ(events.front()[QStringLiteral("event")].toString(), QStringLiteral("start"));
    EXPECT_EQ(events.front()[QStringLiteral("pairs")].toInt(), 1);
    const QJsonObject& lastPlace = events[events.size() - 2];
    EXPECT_EQ(lastPlace[QStringLiteral("status")].toString(), QStringLiteral("東京都千代田区 - ラーメン : 2/2件 取得中"));
    EXPECT_EQ(lastPlace[QStringLiteral("place")].toInt(), 2);
    EXPECT_EQ(lastPlace[QStringLiteral("places")].toInt(), 2);
    EXPECT_EQ(lastPlace[QStringLiteral("rows")].toInt(), 1);
    const QJsonObject& end = events.back();
    EXPECT_EQ(end[QStringLiteral("event")].toString(), QStringLiteral("end"));
    EXPECT_EQ(end[QStringLiteral("rows")].toInt(), 2);
    EXPECT_EQ(end[QStringLiteral("exit_code")].toInt(), 0);
    for (const char* key : {"pair", "pairs", "place", "places", "rows", "status", "eta_seconds"})
        EXPECT_TRUE(end.contains(QString::fromLatin1(key))) << key;
}

TEST_F(ShardsE2E, BarOnATerminalRewritesOneLine)
{
    std::vector<std::string> args = {folder_.Executable().string()};
    const std::vector<std::string> selection = Selection("three");
    args.insert(args.end(), selection.begin(), selection.end());
    args.push_back((folder_ / "out.csv").string());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int terminal = -1;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 24;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    // Everything the terminal showed, until the program closed it.
    std::string shown;
    char buffer[4096];
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<std::size_t>(got));
    close(terminal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown;

    // The bar until the run ends: redrawn in place, never a new line.
    const std::size_t barEnd = shown.find("\r\n");
    ASSERT_NE(barEnd, std::string::npos) << shown;
    const std::string bar = shown.substr(0, barEnd);
    std::vector<std::string> drawings;
    for (std::size_t at = bar.find("\r\x1b[K"); at != std::string::npos;) {
        const std::size_t next = bar.find("\r\x1b[K", at + 1);
        drawings.push_back(bar.substr(at + 4, next == std::string::npos ? std::string::npos : next - at - 4));
        at = next;
    }
    EXPECT_GE(drawings.size(), 6u) << bar;
    for (const std::string& drawing : drawings)
        EXPECT_LE(DisplayWidth(drawing), 79) << drawing;
    EXPECT_NE(drawings.back().find("3/3 100% 6行"), std::string::npos) << drawings.back();
    EXPECT_NE(shown.find("書き込んだ行数: 6", barEnd), std::string::npos) << shown;
}

} // namespace
} // namespace lumio
