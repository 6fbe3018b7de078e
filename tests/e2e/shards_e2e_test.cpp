// Parts of one run on three processes at once (README's GNU parallel recipe, each part's
// identity returned with its CSV), merged into the file of a single run; and the JSON and
// bar progress of a run.
#include "cli/progressdisplay.h"
#include "shardsrun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumio {
namespace {

using test::FirstRowOfEachPlace;
using test::ReadFileBytes;
using test::RunnerResult;

class ShardsE2E : public testing::Test {
protected:
    std::vector<std::string> Selection(const std::string& pairs) const { return test::ShardsRun::Selection(pairs); }
    std::string RunWhole(const std::string& name, const std::vector<std::string>& extra = {})
    {
        return run_.RunWhole(name, extra);
    }
    void RunPartsInParallel(const std::vector<std::string>& extra) { run_.RunPartsInParallel(extra); }
    RunnerResult Merge(const std::vector<std::string>& extra, const std::string& name)
    {
        return run_.MergeThree(extra, name);
    }

    test::ShardsRun run_;
    test::RunnerFolder& folder_ = run_.Folder();
};

TEST_F(ShardsE2E, PartsRunAtOnceAndMergedAreTheWholeRun)
{
    const std::string whole = RunWhole("whole.csv");
    RunPartsInParallel({});
    // Each part walked its own pair and left its identity beside its file.
    for (const char* part : {"part1.csv", "part2.csv", "part3.csv"}) {
        EXPECT_LT(ReadFileBytes(folder_ / part).size(), whole.size()) << part;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / (std::string(part) + ".shard"))) << part;
    }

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
    EXPECT_EQ(lastPlace[QStringLiteral("status")].toString(),
              QStringLiteral("東京都千代田区 - ラーメン : 2/2件 取得中"));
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
