// The memo of what a run has read: detail columns only, and never more than its capacity.
#include "engine/run/fetchmemo.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

TEST(FetchMemo, RecallsTheDetailColumnsAndLeavesTheListingsOwn)
{
    // true switches the memo on; KeepsNothingWhenOffOrFull shows that false stores nothing at all.
    FetchMemo memo(true);
    PlaceRow read;
    read[kColName] = "name";
    read[kColHours] = "hours";
    read[kColTel] = "first listing's tel";
    ColumnCounts counts{};
    counts[kColName] = 2;
    // The counts are stored with the row and come back through the out parameter on recall.
    memo.RememberPlace("G1", read, counts);

    PlaceRow listing;
    listing[kColTel] = "this listing's tel";
    ColumnCounts recalled{};
    ASSERT_TRUE(memo.RecallPlace("G1", listing, recalled));
    EXPECT_EQ(listing[kColName], "name");
    EXPECT_EQ(listing[kColHours], "hours");
    // Recall fills the detail columns but leaves the tel the listing already has.
    EXPECT_EQ(listing[kColTel], "this listing's tel");
    EXPECT_EQ(recalled[kColName], 2);
    EXPECT_FALSE(memo.RecallPlace("G2", listing, recalled));
}

TEST(FetchMemo, KeepsNothingWhenOffOrFull)
{
    FetchMemo off(false);
    off.RememberPlace("G1", PlaceRow{}, ColumnCounts{});
    off.RememberPostal("q", "100-0001");
    EXPECT_EQ(off.PlaceCount(), 0u);
    EXPECT_FALSE(off.RecallPostal("q"));

    // Capacity 2. The third place and the third postal entry are refused rather than replacing
    // older ones, so G2 can still be recalled and G3 cannot.
    FetchMemo small(true, 2);
    for (const char* gid : {"G1", "G2", "G3"}) {
        small.RememberPlace(gid, PlaceRow{}, ColumnCounts{});
        small.RememberPostal(gid, "x");
    }
    EXPECT_EQ(small.PlaceCount(), 2u);
    PlaceRow row;
    ColumnCounts counts{};
    EXPECT_FALSE(small.RecallPlace("G3", row, counts));
    EXPECT_TRUE(small.RecallPostal("G2"));
    EXPECT_FALSE(small.RecallPostal("G3"));
}

} // namespace
} // namespace lumio
