// Recording what a run lists and writes, pair by pair, and asking whether a place is
// known from an earlier run. Called for every pair of a run of many hours, so it reuses
// its prepared statements and touches only the rows of the pair's places.
#include "engine/history/placehistory.h"

#include "engine/history/placehistory_p.h"
#include "refdb/refdb.h"

namespace lumio {
namespace {

using history::ResetOnExit;

void BindMark(SqliteStatement& statement, int parameter, std::optional<std::int64_t> mark)
{
    if (mark)
        statement.BindInt64(parameter, *mark);
    else
        statement.BindNull(parameter);
}

// The run's listing of a place, and the place's first or further sighting when the run
// had not listed it yet.
void RecordListing(history::Store& store, std::int64_t runId, const std::string& placeId, const std::string& date,
                   std::optional<std::int64_t> mark)
{
    SqliteStatement& listing =
        store.Statement("INSERT INTO run_places (run_id, place_id, seen_on, has_row, listed_mark)"
                        " VALUES (?1, ?2, ?3, 0, ?4) ON CONFLICT (run_id, place_id) DO NOTHING");
    bool first = false;
    {
        ResetOnExit reset(listing);
        listing.BindInt64(1, runId);
        listing.BindText(2, placeId);
        listing.BindText(3, date);
        BindMark(listing, 4, mark);
        listing.Step();
        first = store.db.Changes() > 0;
    }
    if (!first)
        return; // this run has counted the place already
    SqliteStatement& place = store.Statement(
        "INSERT INTO places (place_id, first_seen, last_seen, runs_seen, first_run) VALUES (?1, ?2, ?2, 1, ?3)"
        " ON CONFLICT (place_id) DO UPDATE SET last_seen = excluded.last_seen, runs_seen = runs_seen + 1");
    ResetOnExit reset(place);
    place.BindText(1, placeId);
    place.BindText(2, date);
    place.BindInt64(3, runId);
    place.Step();
}

// The run's first row of the place becomes its row in the run and the place's last values.
void RecordRow(history::Store& store, std::int64_t runId, const RecordedRow& recorded, std::optional<std::int64_t> mark)
{
    static const std::string kMarkParameter = "?" + std::to_string(3 + kPlaceColumnCount);
    static const std::string kRunRow = "UPDATE run_places SET has_row = 1, row_mark = " + kMarkParameter + ", "
                                     + history::ValueAssignments(3)
                                     + " WHERE run_id = ?1 AND place_id = ?2 AND has_row = 0";
    SqliteStatement& runRow = store.Statement(kRunRow);
    bool first = false;
    {
        ResetOnExit reset(runRow);
        runRow.BindInt64(1, runId);
        runRow.BindText(2, recorded.placeId);
        history::BindRow(runRow, 3, recorded.row);
        BindMark(runRow, 3 + static_cast<int>(kPlaceColumnCount), mark);
        runRow.Step();
        first = store.db.Changes() > 0;
    }
    if (!first)
        return; // the run keeps its first row of the place
    static const std::string kPlaceRow = "UPDATE places SET " + history::ValueAssignments(2) + " WHERE place_id = ?1";
    SqliteStatement& placeRow = store.Statement(kPlaceRow);
    ResetOnExit reset(placeRow);
    placeRow.BindText(1, recorded.placeId);
    history::BindRow(placeRow, 2, recorded.row);
    placeRow.Step();
}

} // namespace

std::int64_t HistoryMark(std::size_t pairIndex, std::optional<int> townSearch)
{
    // The town searches of a pair in the low half, its end after all of them.
    constexpr std::int64_t kPairEnd = 0xFFFFFFFF;
    return (static_cast<std::int64_t>(pairIndex) << 32) + (townSearch ? *townSearch : kPairEnd);
}

void PlaceHistory::RecordPair(std::int64_t runId, const std::vector<std::string>& listed,
                              const std::vector<RecordedRow>& rows, const std::string& date,
                              std::optional<std::int64_t> mark)
{
    try {
        history::Transaction transaction(*store_, true);
        for (const std::string& placeId : listed)
            RecordListing(*store_, runId, placeId, date, mark);
        for (const RecordedRow& recorded : rows) {
            // A row is a listing too, also when the caller left its place out of `listed`.
            RecordListing(*store_, runId, recorded.placeId, date, mark);
            RecordRow(*store_, runId, recorded, mark);
        }
        transaction.Commit();
    } catch (const RefDbError& error) {
        store_->Fail("一組の記録", error);
    }
}

bool PlaceHistory::KnownBefore(const std::string& placeId, std::int64_t knownThrough)
{
    try {
        SqliteStatement& select = store_->Statement("SELECT 1 FROM run_places AS k JOIN runs AS r ON r.id = k.run_id"
                                                    " WHERE k.place_id = ?1 AND r.completion <= ?2 LIMIT 1");
        ResetOnExit reset(select);
        select.BindText(1, placeId);
        select.BindInt64(2, knownThrough);
        return select.Step();
    } catch (const RefDbError& error) {
        store_->Fail("既知の店舗の確認", error);
    }
}

} // namespace lumio
