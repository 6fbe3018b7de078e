// The parts of the history added after the first files were made. An older file gets them
// when it is first opened; the format number stays, so every file of this format works
// with this program and with the version that wrote it.
#include "engine/history/placehistory_p.h"

#include "refdb/refdb.h"

namespace lumio::history {
namespace {

bool HasColumn(SqliteConnection& db, const std::string& table, const std::string& column)
{
    SqliteStatement select = db.Prepare("SELECT 1 FROM pragma_table_info('" + table + "') WHERE name = ?1");
    select.BindText(1, column);
    return select.Step();
}

// The order in which runs completed, and for each run how far that order had got when it
// first started: the runs whose places it counts as known. A run that completed earlier
// gets its place in the order of its end (then of its start).
void AddCompletionOrder(SqliteConnection& db)
{
    if (!HasColumn(db, "runs", "completion")) {
        db.Execute("ALTER TABLE runs ADD COLUMN completion INTEGER");
        db.Execute("UPDATE runs SET completion = (SELECT count(*) FROM runs AS e WHERE e.complete = 1"
                   " AND (e.ended < runs.ended OR (e.ended = runs.ended AND e.id <= runs.id))) WHERE complete = 1");
    }
    if (!HasColumn(db, "runs", "known_through")) {
        db.Execute("ALTER TABLE runs ADD COLUMN known_through INTEGER NOT NULL DEFAULT 0");
        db.Execute("UPDATE runs SET known_through = (SELECT count(*) FROM runs AS e WHERE e.complete = 1"
                   " AND e.ended <= runs.started)");
    }
}

// Where in its run a listing and its row were recorded (see HistoryMark): what a continued
// run takes back when its journal lacks that point. Older listings have none and are kept.
void AddMarks(SqliteConnection& db)
{
    if (!HasColumn(db, "run_places", "listed_mark"))
        db.Execute("ALTER TABLE run_places ADD COLUMN listed_mark INTEGER");
    if (!HasColumn(db, "run_places", "row_mark"))
        db.Execute("ALTER TABLE run_places ADD COLUMN row_mark INTEGER");
}

bool IsWhole(SqliteConnection& db)
{
    SqliteStatement contacts =
        db.Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'place_contacts'");
    return contacts.Step() && HasColumn(db, "runs", "completion") && HasColumn(db, "runs", "known_through")
        && HasColumn(db, "run_places", "listed_mark") && HasColumn(db, "run_places", "row_mark");
}

} // namespace

void AddLaterParts(SqliteConnection& db)
{
    // Only a file that lacks something is written, under the write lock; each part is
    // looked for again inside it, since another process may have added it meanwhile.
    if (IsWhole(db))
        return;
    db.Execute("BEGIN IMMEDIATE");
    try {
        db.Execute("CREATE TABLE IF NOT EXISTS place_contacts (place_id TEXT PRIMARY KEY NOT NULL,"
                   " site TEXT NOT NULL, checked_on TEXT NOT NULL, inquiry_form TEXT NOT NULL,"
                   " emails TEXT NOT NULL, sns TEXT NOT NULL, refusal INTEGER NOT NULL, state TEXT NOT NULL)");
        AddCompletionOrder(db);
        AddMarks(db);
        db.Execute("COMMIT");
    } catch (const RefDbError&) {
        try {
            db.Execute("ROLLBACK");
        } catch (const RefDbError&) {
            // SQLite has already rolled back after some errors.
        }
        throw;
    }
}

} // namespace lumio::history
