// --dry-run: the pairs in walk order; of a continued run only those left.
#include "casename.h"
#include "cli/dryrun.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

struct DryRunCase {
    const char* name;
    int shardNumber;
    int shardCount;
    std::optional<std::vector<std::size_t>> ended; // the journal's pairs, in order; none: a new run
    const char* out;
    const char* err;
};

class DryRunTest : public testing::TestWithParam<DryRunCase> {};

TEST_P(DryRunTest, ListsThePairsLeft)
{
    const DryRunCase& row = GetParam();
    HarvestJob job;
    job.nodeTexts = {" N", " x", " y"};
    job.categoryIndexList = "1,2,";
    job.shardNumber = row.shardNumber;
    job.shardCount = row.shardCount;
    const std::vector<std::string> areaLines = {"1,A,0,0", "2,B,0,0", "3,C,0,0"};
    if (row.ended) {
        job.resume = ResumePoint{areaLines, {}, {}};
        for (const std::size_t index : *row.ended) {
            JournalPairRecord record;
            record.pairIndex = index;
            job.resume->done.push_back(record);
        }
    }
    std::ostringstream out;
    std::ostringstream err;
    PrintDryRun(job, areaLines, nullptr, out, err);
    EXPECT_EQ(out.str(), row.out);
    // The least time of the pairs left (a few: under a minute), then a job of no options:
    // the default order, no filter, no history.
    EXPECT_EQ(err.str(), std::string(row.err)
                             + "所要時間: 最低 1 分未満（検索の固定待ち時間。新しい店舗 1 件ごとに約 1.3 秒を加算）\n"
                               "オプション: 並び順 0、履歴なし\n");
}

TEST(DryRunOptions, NamesEveryOptionInForce)
{
    HarvestJob job;
    job.sortIndex = 2;
    job.payPayOnly = true;
    job.uniqueRows = true;
    job.newOnly = true;
    job.deepSearch = true;
    job.historyFile = "/data/history.db";
    EXPECT_EQ(OptionsInForce(job),
              "並び順 2、PayPay可のみ、重複を除く、新規のみ、上限で追加検索、履歴 /data/history.db");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DryRunTest,
    testing::Values(DryRunCase{"NewRun", 1, 1, std::nullopt, "1\tA\tx\n2\tA\ty\n3\tB\tx\n4\tB\ty\n5\tC\tx\n6\tC\ty\n",
                               "組み合わせ数: 6\n"},
                    DryRunCase{"ContinuedBeforeAnyPairEnded", 1, 1, std::vector<std::size_t>{},
                               "1\tA\tx\n2\tA\ty\n3\tB\tx\n4\tB\ty\n5\tC\tx\n6\tC\ty\n",
                               "組み合わせ数: 6  残り: 6（0 は終了済み）\n"},
                    DryRunCase{"ContinuedAfterTwoPairs", 1, 1, std::vector<std::size_t>{0, 1},
                               "3\tB\tx\n4\tB\ty\n5\tC\tx\n6\tC\ty\n", "組み合わせ数: 6  残り: 4（2 は終了済み）\n"},
                    DryRunCase{"ContinuedPart", 2, 2, std::vector<std::size_t>{0}, "5\tC\tx\n6\tC\ty\n",
                               "組み合わせ数: 3（全体 6 のうち 2/2）  残り: 2（1 は終了済み）\n"},
                    DryRunCase{"EveryPairEnded", 1, 1, std::vector<std::size_t>{0, 1, 2, 3, 4, 5}, "",
                               "組み合わせ数: 6  残り: 0（6 は終了済み）\n"}),
    test::CaseName());

} // namespace
} // namespace lumio
