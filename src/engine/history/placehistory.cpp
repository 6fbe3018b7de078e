// Opening the history and the runs it keeps: their start, end, and the runs a new run
// continues or is compared with.
#include "engine/history/placehistory.h"

#include "engine/history/placehistory_p.h"
#include "refdb/refdb.h"

namespace lumio {

using history::ResetOnExit;

PlaceHistory::PlaceHistory(std::unique_ptr<history::Store> store) : store_(std::move(store))
{
}

PlaceHistory::PlaceHistory(PlaceHistory&&) noexcept = default;
PlaceHistory& PlaceHistory::operator=(PlaceHistory&&) noexcept = default;
PlaceHistory::~PlaceHistory() = default;

PlaceHistory PlaceHistory::Open(const std::filesystem::path& file)
{
    // OpenFile throws HistoryError for a file it refuses, so no PlaceHistory is ever built around
    // such a file.
    return PlaceHistory(std::make_unique<history::Store>(file, history::OpenFile(file)));
}

// known_through is read by the insert itself, as the highest completion number so far. With three
// runs completed it is 3, and a run that completes later and takes 4 never counts as known to this
// one. With no completed run, coalesce gives 0.
std::int64_t PlaceHistory::BeginRun(const HistoryRunKey& key, const std::string& startedAt)
{
    try {
        // One statement: the runs complete at this instant, whatever other processes do.
        SqliteStatement& insert =
            store_->Statement("INSERT INTO runs (started, fingerprint, selection_key, output, complete, known_through)"
                              " VALUES (?1, ?2, ?3, ?4, 0, (SELECT coalesce(max(completion), 0) FROM runs))");
        ResetOnExit reset(insert);
        insert.BindText(1, startedAt);
        insert.BindText(2, key.fingerprint);
        insert.BindText(3, key.selectionKey);
        insert.BindText(4, key.output);
        insert.Step();
        // The id SQLite just assigned on this connection is the new run's id.
        return store_->db.LastInsertRowId();
    } catch (const RefDbError& error) {
        // Fail is declared noreturn, so no value is needed after it.
        store_->Fail("実行の開始", error);
    }
}

// Matches output and fingerprint only, not the selection key. id DESC picks the most recently
// begun of several unfinished runs.
std::optional<std::int64_t> PlaceHistory::UnfinishedRun(const HistoryRunKey& key)
{
    try {
        SqliteStatement& select = store_->Statement("SELECT id FROM runs WHERE output = ?1 AND fingerprint = ?2"
                                                    " AND complete = 0 ORDER BY id DESC LIMIT 1");
        ResetOnExit reset(select);
        select.BindText(1, key.output);
        select.BindText(2, key.fingerprint);
        if (!select.Step())
            return std::nullopt;
        return select.ColumnInt64(0);
    } catch (const RefDbError& error) {
        store_->Fail("中断した実行の検索", error);
    }
}

// A run gets its completion number only the first time it is ended complete. With completions 1 to
// 3 taken it gets 4, and ending it again keeps 4. A run ended incomplete keeps NULL, which no
// completion <= comparison ever matches.
void PlaceHistory::EndRun(std::int64_t runId, bool complete, const std::string& endedAt)
{
    try {
        SqliteStatement& update = store_->Statement(
            "UPDATE runs SET ended = ?2, complete = ?3, completion = CASE WHEN ?3 = 1 AND completion IS NULL"
            " THEN (SELECT coalesce(max(completion), 0) + 1 FROM runs) ELSE completion END WHERE id = ?1");
        ResetOnExit reset(update);
        update.BindInt64(1, runId);
        update.BindText(2, endedAt);
        update.BindInt64(3, complete ? 1 : 0);
        update.Step();
    } catch (const RefDbError& error) {
        store_->Fail("実行の終了", error);
    }
}

std::int64_t PlaceHistory::KnownThrough(std::int64_t runId)
{
    try {
        SqliteStatement& select = store_->Statement("SELECT known_through FROM runs WHERE id = ?1");
        ResetOnExit reset(select);
        select.BindInt64(1, runId);
        // An unknown run id gives 0, so no run counts as known to it.
        return select.Step() ? select.ColumnInt64(0) : 0;
    } catch (const RefDbError& error) {
        store_->Fail("既知の実行の確認", error);
    }
}

std::int64_t PlaceHistory::CompletedRuns()
{
    try {
        SqliteStatement& select = store_->Statement("SELECT coalesce(max(completion), 0) FROM runs");
        ResetOnExit reset(select);
        // EndRun hands out completion numbers as max + 1 starting from 1, so the highest one
        // equals the number of completed runs.
        return select.Step() ? select.ColumnInt64(0) : 0;
    } catch (const RefDbError& error) {
        store_->Fail("既知の実行の確認", error);
    }
}

// Joins runs to itself to read the asking run's known_through, so a missing runId joins nothing
// and gives none. Runs never completed have a NULL completion and drop out, which is why the
// result is marked complete.
std::optional<HistoryRun> PlaceHistory::Predecessor(std::int64_t runId, const std::string& selectionKey)
{
    try {
        SqliteStatement& select = store_->Statement(
            "SELECT r.id, r.started FROM runs AS r JOIN runs AS me ON me.id = ?2 WHERE r.selection_key = ?1"
            " AND r.completion <= me.known_through AND r.id <> me.id ORDER BY r.completion DESC LIMIT 1");
        ResetOnExit reset(select);
        select.BindText(1, selectionKey);
        select.BindInt64(2, runId);
        if (!select.Step())
            return std::nullopt;
        return HistoryRun{select.ColumnInt64(0), select.ColumnText(1), true};
    } catch (const RefDbError& error) {
        store_->Fail("前回の実行の検索", error);
    }
}

} // namespace lumio
