// The least time of a run from its fixed waits: one search per pair, the home page before
// the first search and every eighth after; and how the window and the runner say it.
#include "engine/run/leasttime.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

struct LeastTimeCase {
    const char* name;
    int pairs;
    std::int64_t ms;
    const char* line;
};

class LeastTimeTest : public testing::TestWithParam<LeastTimeCase> {};

TEST_P(LeastTimeTest, WaitsAndLine)
{
    const LeastTimeCase& row = GetParam();
    EXPECT_EQ(LeastRunMs(row.pairs), row.ms);
    EXPECT_EQ(PairsAndLeastTimeText(row.pairs), row.line);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, LeastTimeTest,
    testing::Values(LeastTimeCase{"None", 0, 0, "組み合わせ 0"},
                    LeastTimeCase{"One", 1, 300 + 500, "組み合わせ 1・最低 1 分未満"},
                    // The eighth search still goes with the first home page, the ninth gets its own.
                    LeastTimeCase{"Eight", 8, 8 * 300 + 500, "組み合わせ 8・最低 1 分未満"},
                    LeastTimeCase{"Nine", 9, 9 * 300 + 2 * 500, "組み合わせ 9・最低 1 分未満"},
                    LeastTimeCase{"JustAMinute", 166, 166 * 300 + 21 * 500, "組み合わせ 166・最低 約 1 分"},
                    // 東京都's 62 cities × 13 categories: 292.3 s.
                    LeastTimeCase{"Tokyo", 806, 806 * 300 + 101 * 500, "組み合わせ 806・最低 約 5 分"},
                    LeastTimeCase{"Hours", 20000, 20000 * 300 + 2500 * 500, "組み合わせ 20000・最低 約 2 時間 1 分"}),
    test::CaseName());

TEST(ApproxDurationText, MinutesRoundToTheNearest)
{
    EXPECT_EQ(ApproxDurationText(59999), "1 分未満");
    EXPECT_EQ(ApproxDurationText(60000), "約 1 分");
    EXPECT_EQ(ApproxDurationText(89999), "約 1 分");
    EXPECT_EQ(ApproxDurationText(90000), "約 2 分");
    EXPECT_EQ(ApproxDurationText(3569999), "約 59 分");
    EXPECT_EQ(ApproxDurationText(3570000), "約 1 時間 0 分");
}

TEST(OptionCosts, OneFigureForASearchAndForANewPlace)
{
    // A search's own wait and an eighth of the home page's.
    EXPECT_DOUBLE_EQ(SearchWaitMs(), 362.5);
    EXPECT_EQ(SecondsText(SearchWaitMs()), "0.4");
    // A place page and its postal code query.
    EXPECT_EQ(NewPlaceWaitMs(), 1300);
    EXPECT_EQ(SecondsText(NewPlaceWaitMs()), "1.3");
    EXPECT_EQ(SecondsText(300), "0.3");
    EXPECT_EQ(SecondsText(0), "0.0");
}

} // namespace
} // namespace lumio
