// The runner's place history: a split run merged leaves the history of a single run (also
// of new places only), the options in force are listed, a history that would replace
// another file of the run is refused, and a damaged one never stops the harvest.
#include "historydump.h"
#include "shardsrun.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

namespace lumio {
namespace {

using test::ReadFileBytes;
using test::RunnerResult;

// What a history holds that does not depend on the clock or the output's name: every
// place with its counts and values, and every listing of every run in recording order.
std::string HistoryContents(const std::filesystem::path& file)
{
    return test::DumpHistory(
        file, {test::HistoryPlaces(),
               {"SELECT r.id, r.fingerprint, r.selection_key, r.complete, p.place_id, p.seen_on, p.has_row"
                    + test::HistoryValueColumns() + " FROM run_places p JOIN runs r ON r.id = p.run_id ORDER BY p.seq",
                29}});
}

class HistoryE2E : public testing::Test {
protected:
    std::vector<std::string> History(const char* name) const { return {"--history", (folder_ / name).string()}; }

    test::ShardsRun run_;
    test::RunnerFolder& folder_ = run_.Folder();
};

TEST_F(HistoryE2E, ASplitRunMergedLeavesTheHistoryOfASingleRun)
{
    for (const bool newOnly : {false, true}) {
        SCOPED_TRACE(newOnly ? "second round, new places only" : "first round");
        std::vector<std::string> whole = History("single.db");
        std::vector<std::string> parts = History("split.db");
        if (newOnly) {
            whole.push_back("--new-only");
            parts.push_back("--new-only");
        }
        run_.RunWhole("whole.csv", whole);
        run_.RunPartsInParallel(parts);
        const RunnerResult merged = run_.MergeThree(History("split.db"), "merged.csv");
        EXPECT_EQ(merged.exitCode, 0) << merged.err;
        EXPECT_EQ(ReadFileBytes(folder_ / "merged.csv"), ReadFileBytes(folder_ / "whole.csv"));
        // The parts' coverage together: the three pairs, none at the cap.
        EXPECT_NE(merged.err.find("上限（40 件）に達した組み合わせ: 0\n"), std::string::npos) << merged.err;
        const std::string single = HistoryContents(folder_ / "single.db");
        EXPECT_NE(single.find("|1|"), std::string::npos) << "the history holds the places: " << single;
        EXPECT_EQ(HistoryContents(folder_ / "split.db"), single);
    }
    // The second round had a predecessor: its difference files are alike, and empty.
    for (const char* suffix : {"_新規.csv", "_未掲載.csv"}) {
        EXPECT_EQ(ReadFileBytes(folder_ / (std::string("merged") + suffix)),
                  ReadFileBytes(folder_ / (std::string("whole") + suffix)))
            << suffix;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "merged_変更.csv")) << "new places only compares no values";
}

// The pages of a first run (nothing to compare with) and of a second (a predecessor) as
// a browser shows them; skipped where no browser is installed.
TEST_F(HistoryE2E, TheReportPagesOfAFirstAndASecondRunOpenInABrowser)
{
    for (const char* round : {"first", "second"}) {
        SCOPED_TRACE(round);
        run_.RunWhole("whole.csv", History("h.db"));
        const std::filesystem::path page = folder_ / "whole_レポート.html";
        const std::string html = ReadFileBytes(page);
        EXPECT_NE(html.find(std::string(round) == "first" ? "比べる相手がありません" : "前回の取得（"),
                  std::string::npos)
            << html;
        const std::string command = std::string("'") + LUMIO_REPORT_CHECK + "' '" + page.string() + "' '"
                                  + (folder_ / (std::string(round) + ".png")).string() + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "no browser installed";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the browser check of the " << round << " run's page failed";
    }
}

TEST_F(HistoryE2E, DryRunNamesTheOptionsInForce)
{
    std::vector<std::string> args = test::ShardsRun::Selection("one");
    args.insert(args.end(),
                {"--dry-run", "--new-only", "--history", (folder_ / "h.db").string(), (folder_ / "out.csv").string()});
    const RunnerResult result = folder_.Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("オプション: 並び順 0、新規のみ、履歴 " + (folder_ / "h.db").string()), std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "h.db"));
}

TEST_F(HistoryE2E, AHistoryThatWouldReplaceTheOutputIsRefused)
{
    std::vector<std::string> args = test::ShardsRun::Selection("one");
    args.insert(args.end(), {"--history", (folder_ / "out.csv").string(), (folder_ / "out.csv").string()});
    const RunnerResult result = folder_.Run(args);
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_NE(result.err.find("履歴ファイルは出力ファイルと同じです"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.csv"));
}

TEST_F(HistoryE2E, ADamagedHistoryIsReportedAndTheHarvestCompletes)
{
    test::WriteFileBytes(folder_ / "h.db", "SQLite format 3, or so it says\n");
    const std::string plain = run_.RunWhole("plain.csv", {"--no-history"});
    std::vector<std::string> args = test::ShardsRun::Selection("three");
    args.insert(args.end(), {"--history", (folder_ / "h.db").string(), "--report", (folder_ / "r.json").string(),
                             (folder_ / "out.csv").string()});
    const RunnerResult result = folder_.Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFileBytes(folder_ / "out.csv"), plain);
    EXPECT_NE(result.err.find("履歴: 使えませんでした"), std::string::npos) << result.err;
    const std::string report = ReadFileBytes(folder_ / "r.json");
    EXPECT_NE(report.find("\"history\":{\"file\":null,\"predecessor\":null,\"new\":0,\"changed\":null"),
              std::string::npos)
        << report;
    EXPECT_EQ(ReadFileBytes(folder_ / "h.db"), "SQLite format 3, or so it says\n");
}

} // namespace
} // namespace lumio
