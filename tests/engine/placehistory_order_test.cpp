// Which runs a run knows, whatever the order in which runs start and end; and a continued
// run that takes back what its journal does not hold ends with the history of a run that
// was never interrupted.
#include "engine/history/placehistory.h"
#include "fixture.h"
#include "refdb/sqlite_connection.h"

#include "tempdir.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

using test::Sjis;

PlaceRow Row(const std::string& name)
{
    PlaceRow row;
    for (std::size_t column = 0; column < kPlaceColumnCount; ++column)
        row[column] = Sjis(name + "の値") + std::to_string(column);
    return row;
}

// Every row of `sql` with each value as text ("NULL" for none): what a history holds.
std::vector<std::string> Rows(const std::filesystem::path& file, const std::string& sql, int columns)
{
    // The file is read through a separate read-only connection, not through the history under
    // test.
    SqliteConnection db = SqliteConnection::OpenReadOnly(file);
    SqliteStatement select = db.Prepare(sql);
    std::vector<std::string> rows;
    while (select.Step()) {
        std::string row;
        for (int column = 0; column < columns; ++column)
            row += (select.ColumnIsNull(column) ? std::string("NULL") : select.ColumnBlob(column)) + "|";
        rows.push_back(row);
    }
    return rows;
}

// c1 to c22 are the value columns of both the places and run_places tables.
const std::string kValues = "c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15, c16, c17, c18, c19,"
                            " c20, c21, c22";

// Everything but the listings' sequence numbers, which only order them.
std::vector<std::string> Places(const std::filesystem::path& file)
{
    // Five fixed columns come before the value columns. ORDER BY place_id makes the comparison
    // independent of the order in which places were written.
    return Rows(file,
                "SELECT place_id, first_seen, last_seen, runs_seen, first_run, " + kValues
                    + " FROM places ORDER BY place_id",
                5 + static_cast<int>(kPlaceColumnCount));
}

std::vector<std::string> Listings(const std::filesystem::path& file)
{
    // Ordering by seq but leaving seq out means two files match when their listings come in the
    // same order, whatever numbers seq took.
    return Rows(file,
                "SELECT run_id, place_id, seen_on, has_row, listed_mark, row_mark, " + kValues
                    + " FROM run_places ORDER BY seq",
                6 + static_cast<int>(kPlaceColumnCount));
}

const HistoryRunKey kKey{"fp", "selection", "/out/places.csv"};

TEST(PlaceHistoryOrder, TwoRunsAtOnceCountEveryPlaceNewWhicheverEndsFirst)
{
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "the first started ends first" : "the second started ends first");
        test::TempDir dir;
        PlaceHistory history = PlaceHistory::Open(dir / "history.db");
        // Both runs begin before either ends. Their keys differ only in the output path.
        const std::int64_t one = history.BeginRun({"fp", "selection", "/out/one.csv"}, "2024/05/01 09:00:00");
        const std::int64_t two = history.BeginRun({"fp", "selection", "/out/two.csv"}, "2024/05/01 09:00:01");
        std::vector<std::string> places;
        for (int n = 0; n < 11; ++n)
            places.push_back("p" + std::to_string(n));
        // Interleaved pair by pair, as two processes write.
        for (std::size_t at = 0; at < places.size(); ++at) {
            // Each place is recorded by one run and then the other, so neither run finishes a
            // place before the other has it too.
            history.RecordPair(one, {places[at]}, {{places[at], Row(places[at])}}, "2024/05/01");
            history.RecordPair(two, {places[at]}, {{places[at], Row(places[at])}}, "2024/05/01");
        }
        history.EndRun(firstEndsFirst ? one : two, true, "2024/05/01 10:00:00");
        history.EndRun(firstEndsFirst ? two : one, true, "2024/05/01 10:00:01");
        for (const std::int64_t run : {one, two}) {
            // However the runs end, neither has a predecessor for this selection, and each counts
            // all 11 places as added.
            EXPECT_EQ(history.Predecessor(run, "selection"), std::nullopt) << run;
            EXPECT_EQ(history.Differences(run, 0, false).added.size(), 11u) << run;
        }
        // A run started after both knows both.
        const std::int64_t later = history.BeginRun(kKey, "2024/05/02 09:00:00");
        // A run begun after both ended must know the places they recorded.
        EXPECT_TRUE(history.KnownBefore("p10", history.KnownThrough(later)));
    }
}

// One step of a run: what it recorded at one point of its walk.
struct Step {
    std::int64_t mark;
    std::vector<std::string> listed;
    std::vector<RecordedRow> rows;
};

// Pair 0; pair 1 split into two town searches, then its end; pair 2. "x" was written by an
// earlier run; "a" is listed again in pair 2; "b" is listed in one search and written in
// the next.
std::vector<Step> Walk()
{
    // The steps, in order: pair 0 lists a and x but writes only a; pair 1's first town search
    // lists b with no row; its second writes b and c; pair 1's end writes d and rewrites x as x2;
    // pair 2 writes e and lists a again without a row.
    return {{HistoryMark(0), {"a", "x"}, {{"a", Row("a")}}},
            {HistoryMark(1, 0), {"b"}, {}},
            {HistoryMark(1, 1), {"c"}, {{"b", Row("b")}, {"c", Row("c")}}},
            {HistoryMark(1), {"d"}, {{"d", Row("d")}, {"x", Row("x2")}}},
            {HistoryMark(2), {"e", "a"}, {{"e", Row("e")}}}};
}

struct Interruption {
    const char* name;
    int lastJournalled; // index of the last step the journal holds (-1: none)
    int lastRecorded;   // the history recorded this far before the kill
};

class ContinuedRun : public testing::TestWithParam<Interruption> {};

TEST_P(ContinuedRun, TakesBackWhatTheJournalLacksAndEndsAsAnUninterruptedRun)
{
    const Interruption cut = GetParam();
    const std::vector<Step> walk = Walk();
    test::TempDir dir;
    // record builds the same history in a given file. When interrupted, it records up to
    // lastRecorded, takes back everything after the last journalled step, and then resumes.
    const auto record = [&](const std::filesystem::path& file, bool interrupted) {
        PlaceHistory history = PlaceHistory::Open(file);
        const std::int64_t earlier = history.BeginRun(kKey, "2024/05/01 09:00:00");
        // The earlier complete run lists x and y. That makes x a known place that can change, and
        // y the place this run never lists.
        history.RecordPair(earlier, {"x", "y"}, {{"x", Row("x")}, {"y", Row("y")}}, "2024/05/01");
        history.EndRun(earlier, true, "2024/05/01 10:00:00");
        const std::int64_t run = history.BeginRun(kKey, "2024/06/01 09:00:00");
        int next = 0;
        if (interrupted) {
            for (; next <= cut.lastRecorded; ++next)
                history.RecordPair(run, walk[next].listed, walk[next].rows, "2024/06/01", walk[next].mark);
            // Before the take-back, the run must still be the unfinished run of its key.
            ASSERT_EQ(history.UnfinishedRun(kKey), run);
            // With no journalled step, nullopt takes back everything this run recorded. Otherwise
            // everything recorded after that step's mark is taken back.
            history.ForgetAfter(run, cut.lastJournalled < 0
                                         ? std::nullopt
                                         : std::optional<std::int64_t>(walk[cut.lastJournalled].mark));
            // Steps from lastJournalled+1 to lastRecorded are recorded a second time. For
            // BetweenTwoTownSearches, step 2 is recorded, taken back and recorded again.
            next = cut.lastJournalled + 1;
        }
        for (; next < static_cast<int>(walk.size()); ++next)
            history.RecordPair(run, walk[next].listed, walk[next].rows, "2024/06/01", walk[next].mark);
        history.EndRun(run, true, "2024/06/01 10:00:00");
        const HistoryDifferences differences = history.Differences(run, earlier, true);
        // Both paths must end with the same outcome: a to e added, x changed to x2, and y not
        // listed.
        EXPECT_EQ(differences.added, (std::vector<PlaceRow>{Row("a"), Row("b"), Row("c"), Row("d"), Row("e")}));
        ASSERT_EQ(differences.changed.size(), 1u);
        EXPECT_EQ(differences.changed[0].row, Row("x2"));
        ASSERT_EQ(differences.notListed.size(), 1u);
        EXPECT_EQ(differences.notListed[0].row, Row("y"));
    };
    record(dir / "whole.db", false);
    record(dir / "continued.db", true);
    // Equal places and listings in both files mean the take-back left no trace in either table.
    EXPECT_EQ(Places(dir / "continued.db"), Places(dir / "whole.db"));
    EXPECT_EQ(Listings(dir / "continued.db"), Listings(dir / "whole.db"));
}

// Each case pairs the last journalled step with how far the history got before the kill.
// AfterAPairBeforeItsTownSearches, 0 and 2, redoes both town searches of pair 1. NothingLost, 4
// and 4, takes back nothing.
INSTANTIATE_TEST_SUITE_P(Kills, ContinuedRun,
                         testing::Values(Interruption{"BeforeTheFirstJournalRecord", -1, 0},
                                         Interruption{"AfterAPairBeforeItsTownSearches", 0, 2},
                                         Interruption{"BetweenTwoTownSearches", 1, 2},
                                         Interruption{"AfterASplitPairsEnd", 3, 4}, Interruption{"NothingLost", 4, 4}),
                         [](const testing::TestParamInfo<Interruption>& param) {
                             return std::string(param.param.name);
                         });

TEST(PlaceHistoryOrder, AnOlderFileGetsTheOrderOfCompletionAndKeepsItsFormat)
{
    test::TempDir dir;
    const std::filesystem::path file = dir / "history.db";
    {
        PlaceHistory history = PlaceHistory::Open(file);
        const std::int64_t done = history.BeginRun(kKey, "2024/05/01 09:00:00");
        history.RecordPair(done, {"a"}, {{"a", Row("a")}}, "2024/05/01");
        history.EndRun(done, true, "2024/05/01 10:00:00");
        // The second run records b and is never ended, so the file holds one complete run and one
        // open run.
        const std::int64_t open = history.BeginRun(kKey, "2024/05/02 09:00:00");
        history.RecordPair(open, {"b"}, {{"b", Row("b")}}, "2024/05/02");
    }
    {
        // The layout of the version before: none of the columns added since.
        SqliteConnection db = SqliteConnection::OpenReadWrite(file);
        // Dropping these four columns recreates the layout of the older file before it is
        // reopened.
        for (const char* sql :
             {"ALTER TABLE runs DROP COLUMN completion", "ALTER TABLE runs DROP COLUMN known_through",
              "ALTER TABLE run_places DROP COLUMN listed_mark", "ALTER TABLE run_places DROP COLUMN row_mark"})
            db.Execute(sql);
    }
    PlaceHistory history = PlaceHistory::Open(file);
    // The open run must still be found in the older layout.
    const std::optional<std::int64_t> open = history.UnfinishedRun(kKey);
    ASSERT_TRUE(open);
    // a comes from the completed run and is known; b was recorded only by the open run itself and
    // is not.
    EXPECT_TRUE(history.KnownBefore("a", history.KnownThrough(*open)));
    EXPECT_FALSE(history.KnownBefore("b", history.KnownThrough(*open)));
    // Recording with a mark and ending the run must both succeed on the reopened older file.
    history.RecordPair(*open, {"c"}, {}, "2024/05/02", HistoryMark(0));
    history.EndRun(*open, true, "2024/05/02 10:00:00");
    EXPECT_EQ(history.CompletedRuns(), 2);
    // c is only listed, with no row, so b alone counts as added.
    EXPECT_EQ(history.Differences(*open, 0, false).added, std::vector<PlaceRow>{Row("b")});
    SqliteConnection db = SqliteConnection::OpenReadOnly(file);
    SqliteStatement version = db.Prepare("PRAGMA user_version");
    ASSERT_TRUE(version.Step());
    // Opening and writing the older file leaves its user_version at 1.
    EXPECT_EQ(version.ColumnInt64(0), 1);
}

} // namespace
} // namespace lumio
