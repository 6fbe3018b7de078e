// The place history across runs: what a run added, changed and no longer lists, which
// row of a place a run keeps, and which earlier run a run continues or is compared with.
#include "engine/history/placehistory.h"
#include "fixture.h"
#include "refdb/sqlite_connection.h"

#include "tempdir.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

using test::Sjis;

// The key every run uses unless a test passes its own; the later tests change one field of it at a
// time to show which fields UnfinishedRun and Predecessor match on.
const HistoryRunKey kKey{"fp", "selection", "/out/places.csv"};

// A row whose every value names the place, so rows of different places never match.
PlaceRow Row(const std::string& name)
{
    // Each column holds the converted name plus its own column index, so two columns of one row
    // also differ and With on any column changes exactly that value: column 3 of Row("b") is
    // Sjis("bの値") followed by "3".
    PlaceRow row;
    for (std::size_t column = 0; column < kPlaceColumnCount; ++column)
        row[column] = Sjis(name + "の値") + std::to_string(column);
    return row;
}

// Takes the row by value so the caller's row is left as it was, and returns the copy with one
// column replaced.
PlaceRow With(PlaceRow row, std::size_t column, const std::string& value)
{
    row[column] = value;
    return row;
}

class PlaceHistoryTest : public testing::Test {
protected:
    // The same path is reopened read-only at the end of the runs_seen test, so it has to stay
    // stable for the fixture's life.
    std::filesystem::path File() const { return dir_ / "history.db"; }

    // One whole run of one pair per entry of `pairs`.
    std::int64_t Run(const std::vector<std::pair<std::vector<std::string>, std::vector<RecordedRow>>>& pairs,
                     const std::string& date, bool complete = true, const HistoryRunKey& key = kKey)
    {
        // Start and end times are the date plus fixed clock times, which lets a test expect
        // startedAt as "2024/05/01 09:00:00".
        const std::int64_t run = history_.BeginRun(key, date + " 09:00:00");
        // An id in `listed` without a matching entry in `rows` is recorded as listed but never
        // written.
        for (const auto& [listed, rows] : pairs)
            history_.RecordPair(run, listed, rows, date);
        // Leaving complete false starts a run and never ends it, which is how tests make an
        // interrupted run.
        if (complete)
            history_.EndRun(run, true, date + " 18:00:00");
        return run;
    }

    test::TempDir dir_;
    // dir_ is declared before history_, so the temporary directory already exists when this
    // initialiser opens the file inside it.
    PlaceHistory history_ = PlaceHistory::Open(File());
};

TEST_F(PlaceHistoryTest, SecondRunAddsChangesAndDropsPlaces)
{
    const PlaceRow b = Row("b"), c = Row("c"), d = Row("d");
    // The first run lists five ids but writes rows for four, so "e" is listed without a row.
    const std::int64_t first =
        Run({{{"a", "b", "c", "d", "e"}, {{"a", Row("a")}, {"b", b}, {"c", c}, {"d", d}}}}, "2024/05/01");
    // Only the telephone differs from b's first row, so b is expected changed in that one column
    // alone.
    const PlaceRow newTel = With(b, kColTel, "03-0000-0000");
    // Review count, rating and categories move without making a place changed.
    PlaceRow moved = With(With(c, kColReviews, "99"), kColRating, "4.5");
    moved = With(With(moved, kColCategory1, Sjis("居酒屋")), kColCategory2, Sjis("焼鳥"));
    // New places listed in an order their ids do not sort in.
    const std::int64_t second = Run({{{"z9", "b"}, {{"z9", Row("z9")}, {"b", newTel}}},
                                     {{"c", "d", "a1"}, {{"c", moved}, {"d", d}, {"a1", Row("a1")}}}},
                                    "2024/06/01");

    // The third argument decides whether changed is filled; the call with false below leaves added
    // and notListed as they are.
    const HistoryDifferences differences = history_.Differences(second, first, true);
    EXPECT_EQ(differences.added, (std::vector<PlaceRow>{Row("z9"), Row("a1")}));
    ASSERT_EQ(differences.changed.size(), 1u);
    EXPECT_EQ(differences.changed[0].row, newTel);
    EXPECT_EQ(differences.changed[0].columns, std::vector<std::size_t>{kColTel});
    EXPECT_EQ(differences.changed[0].previousDate, "2024/05/01");
    // "a" and "e" were listed by the first run and not by the second; c and d are still listed,
    // and c's moved columns do not count.
    ASSERT_EQ(differences.notListed.size(), 2u);
    EXPECT_EQ(differences.notListed[0].row, Row("a"));
    EXPECT_EQ(differences.notListed[0].lastSeenDate, "2024/05/01");
    EXPECT_EQ(differences.notListed[1].row, PlaceRow{}); // listed, never written
    EXPECT_EQ(differences.notListed[1].lastSeenDate, "2024/05/01");

    const HistoryDifferences withoutChanged = history_.Differences(second, first, false);
    EXPECT_TRUE(withoutChanged.changed.empty());
    EXPECT_EQ(withoutChanged.added, differences.added);
    EXPECT_EQ(withoutChanged.notListed.size(), 2u);
}

TEST_F(PlaceHistoryTest, ChangedComparesWithTheLatestEarlierRow)
{
    // The two rows differ only in their address.
    const PlaceRow old = Row("b"), newer = With(Row("b"), kColAddress, Sjis("新住所"));
    Run({{{"b", "e"}, {{"b", old}}}}, "2024/05/01");
    Run({{{"b"}, {{"b", newer}}}}, "2024/06/01");
    // "e" was listed before but never written: there is nothing to compare it with.
    const std::int64_t third = Run({{{"b", "e"}, {{"b", newer}, {"e", Row("e")}}}}, "2024/07/01");
    // Even with 0 as the run compared with, b is not changed because its row equals the latest
    // earlier one (the second run's), and e is not added because an earlier run listed it.
    const HistoryDifferences differences = history_.Differences(third, 0, true);
    EXPECT_TRUE(differences.changed.empty());
    EXPECT_TRUE(differences.added.empty());
    EXPECT_TRUE(differences.notListed.empty());
}

TEST_F(PlaceHistoryTest, PlaceListedTwiceInOneRunKeepsItsFirstRow)
{
    const PlaceRow firstRow = Row("a"), laterRow = With(Row("a"), kColTel, "1");
    const std::int64_t first =
        Run({{{"a"}, {{"a", firstRow}}}, {{"a"}, {{"a", laterRow}}}, {{}, {{"a", laterRow}}}}, "2024/05/01");
    EXPECT_EQ(history_.Differences(first, 0, true).added, std::vector<PlaceRow>{firstRow});

    // The second run lists a without writing a row, so its last-seen date moves to this run while
    // the stored row stays firstRow.
    const std::int64_t second = Run({{{"a"}, {}}}, "2024/06/01");
    const std::int64_t third = Run({{{"b"}, {}}}, "2024/07/01");
    const HistoryDifferences differences = history_.Differences(third, second, true);
    ASSERT_EQ(differences.notListed.size(), 1u);
    EXPECT_EQ(differences.notListed[0].row, firstRow); // the last values written
    EXPECT_EQ(differences.notListed[0].lastSeenDate, "2024/06/01");

    history_ = PlaceHistory::Open(dir_ / "other.db"); // closes the file, so its WAL is merged
    // The places table is read directly because runs_seen is not returned by any method used here.
    SqliteConnection db = SqliteConnection::OpenReadOnly(File());
    SqliteStatement seen = db.Prepare("SELECT runs_seen FROM places WHERE place_id = 'a'");
    ASSERT_TRUE(seen.Step());
    EXPECT_EQ(seen.ColumnInt64(0), 2); // one count per run, not per listing
}

TEST_F(PlaceHistoryTest, KnownMeansListedByARunCompletedBeforeTheRunStarted)
{
    const std::int64_t first = Run({{{"a"}, {{"a", Row("a")}}}}, "2024/05/01");
    // This run is left open, and it writes a row for a although it lists only b.
    const std::int64_t second = Run({{{"b"}, {{"a", Row("a")}, {"b", Row("b")}}}}, "2024/06/01", false);
    // a was listed by the first, completed run, so it is known before the second; b was listed
    // only by the second run itself.
    EXPECT_TRUE(history_.KnownBefore("a", history_.KnownThrough(second)));
    EXPECT_FALSE(history_.KnownBefore("b", history_.KnownThrough(second)));
    // No run precedes the first, so even its own place is not known before it.
    EXPECT_FALSE(history_.KnownBefore("a", history_.KnownThrough(first)));
    EXPECT_FALSE(history_.KnownBefore("never", history_.KnownThrough(second)));
    // A stopped run's places stay new to a fresh start of its selection.
    const std::int64_t fresh = Run({}, "2024/06/02", false);
    EXPECT_FALSE(history_.KnownBefore("b", history_.KnownThrough(fresh)));
    // Only the first run was ended; the second and the fresh one stay open.
    EXPECT_EQ(history_.CompletedRuns(), 1);
}

TEST_F(PlaceHistoryTest, UnfinishedRunIsTheLatestIncompleteOfOutputAndFingerprint)
{
    // An empty history has no unfinished run.
    EXPECT_EQ(history_.UnfinishedRun(kKey), std::nullopt);
    Run({}, "2024/05/01");
    EXPECT_EQ(history_.UnfinishedRun(kKey), std::nullopt);
    const std::int64_t interrupted = Run({{{"a"}, {}}}, "2024/05/02", false);
    const std::int64_t stopped = Run({}, "2024/05/03", false);
    // EndRun with false ends the run as not complete; it still counts as unfinished, and as the
    // latest one it wins over the interrupted run.
    history_.EndRun(stopped, false, "2024/05/03 10:00:00");
    EXPECT_EQ(history_.UnfinishedRun(kKey), stopped);
    // Completing the stopped run leaves the interrupted run, which was never ended, as the latest
    // unfinished one.
    history_.EndRun(stopped, true, "2024/05/03 11:00:00");
    EXPECT_EQ(history_.UnfinishedRun(kKey), interrupted);
    EXPECT_EQ(history_.UnfinishedRun({"other fp", kKey.selectionKey, kKey.output}), std::nullopt);
    EXPECT_EQ(history_.UnfinishedRun({kKey.fingerprint, kKey.selectionKey, "/out/other.csv"}), std::nullopt);
}

TEST_F(PlaceHistoryTest, PredecessorIsTheLatestCompleteRunOfTheSelection)
{
    const std::int64_t complete = Run({}, "2024/05/01");
    // An incomplete run of the same selection is passed over.
    Run({}, "2024/05/02", false);
    // A later complete run of another selection is passed over as well.
    Run({}, "2024/05/03", true, {"fp", "other selection", "/out/places.csv"});
    const std::int64_t current = Run({}, "2024/05/04", false);
    const std::optional<HistoryRun> predecessor = history_.Predecessor(current, kKey.selectionKey);
    ASSERT_TRUE(predecessor);
    EXPECT_EQ(predecessor->id, complete);
    EXPECT_EQ(predecessor->startedAt, "2024/05/01 09:00:00");
    EXPECT_TRUE(predecessor->complete);
    // No complete run comes before the earliest one, so it has no predecessor.
    EXPECT_EQ(history_.Predecessor(complete, kKey.selectionKey), std::nullopt);
}

TEST_F(PlaceHistoryTest, CodePage932ValuesComeBackByteForByte)
{
    // ラー, 表 and ソ have 0x5C-like or 0x5B trail bytes; the NUL checks nothing cuts a value.
    const PlaceRow row = With(With(With(Row("x"), kColName, "\x83\x89\x81\x5b"), kColIntro, "\x95\x5c\x83\x5c"),
                              kColFeatures, std::string("a\0b\xff", 4));
    const std::int64_t first = Run({{{"x"}, {{"x", row}}}}, "2024/05/01");
    // The row comes back equal both as added and, after a run that lists nothing, as notListed, so
    // bytes survive both the write and the read.
    EXPECT_EQ(history_.Differences(first, 0, false).added, std::vector<PlaceRow>{row});
    const std::int64_t second = Run({}, "2024/06/01");
    const HistoryDifferences differences = history_.Differences(second, first, false);
    ASSERT_EQ(differences.notListed.size(), 1u);
    EXPECT_EQ(differences.notListed[0].row, row);
}

TEST(ColumnComparedForChange, LeavesOutCategoriesReviewsAndRating)
{
    for (std::size_t column = 0; column < kPlaceColumnCount; ++column) {
        const bool moving =
            column == kColCategory1 || column == kColCategory2 || column == kColReviews || column == kColRating;
        // The column index is streamed into the failure message, so a mismatch names the column.
        EXPECT_EQ(ColumnComparedForChange(column), !moving) << column;
    }
}

} // namespace
} // namespace lumio
