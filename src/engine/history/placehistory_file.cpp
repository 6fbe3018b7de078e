// Opening the history file: a missing or empty file gets the layout; an existing file must
// carry this program's mark, be of this format and pass SQLite's quick check. Every check
// only reads, so a refused file (another program's database, say) is left as it was.
#include "engine/history/placehistory_p.h"

#include "refdb/refdb.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace lumio::history {
namespace {

// PRAGMA application_id of a history: "LMHI".
constexpr std::int64_t kApplicationId = 0x4C4D4849;

[[noreturn]] void Refuse(const std::filesystem::path& file, const std::string& reason)
{
    throw HistoryError("履歴ファイルを使えません（" + reason + "）: " + file.string());
}

std::int64_t ReadNumber(SqliteConnection& db, const std::string& sql)
{
    SqliteStatement statement = db.Prepare(sql);
    return statement.Step() ? statement.ColumnInt64(0) : 0;
}

// No table and no mark: a file SQLite has just created, or an empty one.
bool IsBlank(SqliteConnection& db)
{
    return ReadNumber(db, "SELECT count(*) FROM sqlite_schema") == 0 && ReadNumber(db, "PRAGMA application_id") == 0
        && ReadNumber(db, "PRAGMA user_version") == 0;
}

std::string ValueDefinitions()
{
    std::string text;
    for (std::size_t column = 1; column <= kPlaceColumnCount; ++column)
        text += ", c" + std::to_string(column) + " BLOB";
    return text;
}

// seq is the rowid: it grows with every listing recorded, which gives each run's order.
// The values are code page 932 bytes, hence BLOB. A listing without a row has NULLs.
void CreateLayout(SqliteConnection& db)
{
    db.Execute("CREATE TABLE places (place_id TEXT PRIMARY KEY NOT NULL, first_seen TEXT NOT NULL,"
               " last_seen TEXT NOT NULL, runs_seen INTEGER NOT NULL, first_run INTEGER NOT NULL"
               + ValueDefinitions() + ")");
    db.Execute("CREATE TABLE runs (id INTEGER PRIMARY KEY, started TEXT NOT NULL, ended TEXT,"
               " fingerprint TEXT NOT NULL, selection_key TEXT NOT NULL, output TEXT NOT NULL,"
               " complete INTEGER NOT NULL DEFAULT 0)");
    db.Execute("CREATE TABLE run_places (seq INTEGER PRIMARY KEY, run_id INTEGER NOT NULL, place_id TEXT NOT NULL,"
               " seen_on TEXT NOT NULL, has_row INTEGER NOT NULL"
               + ValueDefinitions() + ", UNIQUE (run_id, place_id))");
    // The earlier rows of one place, for the changed places.
    db.Execute("CREATE INDEX run_places_by_place ON run_places (place_id, run_id)");
    db.Execute("PRAGMA application_id = " + std::to_string(kApplicationId));
    db.Execute("PRAGMA user_version = " + std::to_string(kFormat));
}

void Create(SqliteConnection& db)
{
    db.Execute("PRAGMA journal_mode = WAL");
    db.Execute("BEGIN IMMEDIATE");
    // Another process may have created it meanwhile.
    if (IsBlank(db))
        CreateLayout(db);
    db.Execute("COMMIT");
}

void CheckExisting(SqliteConnection& db, const std::filesystem::path& file)
{
    try {
        if (ReadNumber(db, "PRAGMA application_id") != kApplicationId)
            Refuse(file, "このプログラムの履歴ではありません");
        const std::int64_t format = ReadNumber(db, "PRAGMA user_version");
        if (format > kFormat)
            Refuse(file, "新しい版のプログラムの履歴です");
        if (format != kFormat)
            Refuse(file, "履歴の形式が違います");
        SqliteStatement check = db.Prepare("PRAGMA quick_check");
        if (!check.Step() || check.ColumnText(0) != "ok")
            Refuse(file, "ファイルが壊れています");
        // Every column the program uses is there.
        const std::string values = ValueColumns({});
        db.Prepare("SELECT place_id, first_seen, last_seen, runs_seen, first_run, " + values + " FROM places");
        db.Prepare("SELECT id, started, ended, fingerprint, selection_key, output, complete FROM runs");
        db.Prepare("SELECT seq, run_id, place_id, seen_on, has_row, " + values + " FROM run_places");
    } catch (const RefDbError& error) {
        Refuse(file, std::string("ファイルが壊れています: ") + error.what());
    }
}

} // namespace

SqliteConnection OpenFile(const std::filesystem::path& file)
{
    std::optional<SqliteConnection> db;
    try {
        db.emplace(SqliteConnection::OpenReadWrite(file));
    } catch (const RefDbError& error) {
        Refuse(file, std::string("開けません: ") + error.what());
    }
    bool blank = false;
    try {
        // The first read: SQLite says here when the file is no database at all.
        blank = IsBlank(*db);
    } catch (const RefDbError& error) {
        Refuse(file, std::string("データベースとして読めません: ") + error.what());
    }
    try {
        if (blank)
            Create(*db);
    } catch (const RefDbError& error) {
        Refuse(file, std::string("作成できません: ") + error.what());
    }
    CheckExisting(*db, file);
    try {
        AddLaterParts(*db);
        db->Execute("PRAGMA journal_mode = WAL");
        // Each commit on disk before the run goes on: the run's journal, written after
        // it, must never count a pair the history lost in a power cut.
        db->Execute("PRAGMA synchronous = FULL");
    } catch (const RefDbError& error) {
        Refuse(file, std::string("開けません: ") + error.what());
    }
    return std::move(*db);
}

} // namespace lumio::history
