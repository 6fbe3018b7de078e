// Taking back what a run recorded after a point of its walk: a continued run whose journal
// lacks that point walks those pairs again, and the history must then hold exactly what
// its file holds. Rare (a run killed between its history and its journal record), so each
// place touched is simply rebuilt from the listings that stay.
#include "engine/history/placehistory.h"

#include "engine/history/placehistory_p.h"
#include "refdb/refdb.h"

namespace lumio {
namespace {

using history::ResetOnExit;

std::vector<std::string> PlacesRecordedAfter(history::Store& store, std::int64_t runId, std::int64_t after)
{
    SqliteStatement& select =
        store.Statement("SELECT place_id FROM run_places WHERE run_id = ?1 AND (listed_mark > ?2 OR row_mark > ?2)");
    ResetOnExit reset(select);
    select.BindInt64(1, runId);
    select.BindInt64(2, after);
    std::vector<std::string> places;
    while (select.Step())
        places.push_back(select.ColumnText(0));
    return places;
}

void Run(history::Store& store, const std::string& sql, std::int64_t runId, std::int64_t after)
{
    SqliteStatement& statement = store.Statement(sql);
    ResetOnExit reset(statement);
    statement.BindInt64(1, runId);
    statement.BindInt64(2, after);
    statement.Step();
}

// The place as its remaining listings have it: first and last sighting, run count and the
// values of its latest row; gone when no listing stays.
void Rebuild(history::Store& store, const std::string& placeId)
{
    static const std::string kUpdate =
        "UPDATE places SET runs_seen = (SELECT count(*) FROM run_places WHERE place_id = ?1),"
        " first_seen = (SELECT seen_on FROM run_places WHERE place_id = ?1 ORDER BY seq LIMIT 1),"
        " first_run = (SELECT run_id FROM run_places WHERE place_id = ?1 ORDER BY seq LIMIT 1),"
        " last_seen = (SELECT seen_on FROM run_places WHERE place_id = ?1 ORDER BY seq DESC LIMIT 1), ("
        + history::ValueColumns({}) + ") = (SELECT " + history::ValueColumns({})
        + " FROM run_places WHERE place_id = ?1 AND has_row = 1 ORDER BY seq DESC LIMIT 1)"
          " WHERE place_id = ?1 AND EXISTS (SELECT 1 FROM run_places WHERE place_id = ?1)";
    SqliteStatement& update = store.Statement(kUpdate);
    {
        ResetOnExit reset(update);
        update.BindText(1, placeId);
        update.Step();
        if (store.db.Changes() > 0)
            return;
    }
    SqliteStatement& remove = store.Statement("DELETE FROM places WHERE place_id = ?1");
    ResetOnExit reset(remove);
    remove.BindText(1, placeId);
    remove.Step();
}

} // namespace

void PlaceHistory::ForgetAfter(std::int64_t runId, std::optional<std::int64_t> lastKept)
{
    // Marks are never negative: without a point kept, every marked listing goes.
    const std::int64_t after = lastKept ? *lastKept : -1;
    try {
        history::Transaction transaction(*store_, true);
        const std::vector<std::string> places = PlacesRecordedAfter(*store_, runId, after);
        if (places.empty())
            return;
        Run(*store_, "DELETE FROM run_places WHERE run_id = ?1 AND listed_mark > ?2", runId, after);
        static const std::string kDropRows = "UPDATE run_places SET has_row = 0, row_mark = NULL, "
                                           + history::ValueAssignments(3) + " WHERE run_id = ?1 AND row_mark > ?2";
        {
            SqliteStatement& dropRows = store_->Statement(kDropRows);
            ResetOnExit reset(dropRows);
            dropRows.BindInt64(1, runId);
            dropRows.BindInt64(2, after);
            for (std::size_t column = 0; column < kPlaceColumnCount; ++column)
                dropRows.BindNull(3 + static_cast<int>(column));
            dropRows.Step();
        }
        for (const std::string& placeId : places)
            Rebuild(*store_, placeId);
        transaction.Commit();
    } catch (const RefDbError& error) {
        store_->Fail("再開前の記録の取り消し", error);
    }
}

} // namespace lumio
