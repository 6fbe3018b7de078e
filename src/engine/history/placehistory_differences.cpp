// What a run changed against its predecessor: the places it added, the places whose
// values changed since they were last written with a row, and the places it no longer
// lists. Read in one transaction, so another process's writing cannot mix in.
#include "engine/history/placehistory.h"

#include "engine/history/placechange.h"
#include "engine/history/placehistory_p.h"
#include "refdb/refdb.h"

namespace lumio {
namespace {

using history::ResetOnExit;

// Rows of this run's listings with a row; ?1 is the run, ?2 selects the new places (1) or
// the known ones (0), known to the first ?3 runs to complete. place_id comes first, the
// values from column 1.
const std::string& RunRowsSql()
{
    static const std::string sql =
        "SELECT r.place_id, " + history::ValueColumns("r.")
        + " FROM run_places AS r WHERE r.run_id = ?1 AND r.has_row = 1 AND (NOT EXISTS (SELECT 1 FROM run_places AS k"
          " JOIN runs AS kr ON kr.id = k.run_id WHERE k.place_id = r.place_id AND kr.completion <= ?3)) = ?2"
          " ORDER BY r.seq";
    return sql;
}

std::vector<PlaceRow> Added(history::Store& store, std::int64_t runId, std::int64_t knownThrough)
{
    SqliteStatement& select = store.Statement(RunRowsSql());
    ResetOnExit reset(select);
    select.BindInt64(1, runId);
    select.BindInt64(2, 1);
    select.BindInt64(3, knownThrough);
    std::vector<PlaceRow> added;
    while (select.Step())
        added.push_back(history::ReadRow(select, 1));
    return added;
}

std::vector<ChangedPlace> Changed(history::Store& store, std::int64_t runId, std::int64_t knownThrough)
{
    SqliteStatement& select = store.Statement(RunRowsSql());
    ResetOnExit reset(select);
    select.BindInt64(1, runId);
    select.BindInt64(2, 0);
    select.BindInt64(3, knownThrough);
    // The place's row of the latest run that completed before this one started.
    static const std::string kEarlierSql =
        "SELECT k.seen_on, " + history::ValueColumns("k.")
        + " FROM run_places AS k JOIN runs AS kr ON kr.id = k.run_id WHERE k.place_id = ?1 AND kr.completion <= ?2"
          " AND k.has_row = 1 ORDER BY kr.completion DESC LIMIT 1";
    SqliteStatement& earlier = store.Statement(kEarlierSql);
    std::vector<ChangedPlace> changed;
    while (select.Step()) {
        ResetOnExit resetEarlier(earlier);
        earlier.BindText(1, select.ColumnText(0));
        earlier.BindInt64(2, knownThrough);
        if (!earlier.Step())
            continue; // never written before: nothing to compare with
        ChangedPlace place{history::ReadRow(select, 1), {}, earlier.ColumnText(0), history::ReadRow(earlier, 1)};
        const PlaceRow& before = place.previous;
        place.columns = ChangedColumns(before, place.row);
        if (!place.columns.empty())
            changed.push_back(std::move(place));
    }
    return changed;
}

std::vector<NotListedPlace> NotListed(history::Store& store, std::int64_t runId, std::int64_t predecessorId)
{
    static const std::string kSql =
        "SELECT p.last_seen, " + history::ValueColumns("p.")
        + " FROM run_places AS old JOIN places AS p ON p.place_id = old.place_id WHERE old.run_id = ?1"
          " AND NOT EXISTS (SELECT 1 FROM run_places AS now WHERE now.run_id = ?2 AND now.place_id = old.place_id)"
          " ORDER BY old.seq";
    SqliteStatement& select = store.Statement(kSql);
    ResetOnExit reset(select);
    select.BindInt64(1, predecessorId);
    select.BindInt64(2, runId);
    std::vector<NotListedPlace> notListed;
    while (select.Step())
        notListed.push_back({history::ReadRow(select, 1), select.ColumnText(0)});
    return notListed;
}

} // namespace

bool ColumnComparedForChange(std::size_t column)
{
    return column < kPlaceColumnCount && column != kColCategory1 && column != kColCategory2 && column != kColReviews
        && column != kColRating;
}

HistoryDifferences PlaceHistory::Differences(std::int64_t runId, std::int64_t predecessorId, bool withChanged)
{
    try {
        history::Transaction transaction(*store_, false);
        HistoryDifferences differences;
        const std::int64_t knownThrough = KnownThrough(runId);
        differences.added = Added(*store_, runId, knownThrough);
        if (withChanged)
            differences.changed = Changed(*store_, runId, knownThrough);
        differences.notListed = NotListed(*store_, runId, predecessorId);
        transaction.Commit();
        return differences;
    } catch (const RefDbError& error) {
        store_->Fail("差分の計算", error);
    }
}

} // namespace lumio
