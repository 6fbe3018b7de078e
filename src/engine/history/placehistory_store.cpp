// The plumbing the files of PlaceHistory share: the statement cache, the error text, the
// transaction guard and the 22 values of a row as BLOB columns.
#include "engine/history/placehistory_p.h"

#include "refdb/refdb.h"

#include <utility>

namespace lumio::history {

// The store keeps the file path only for error messages and owns the connection that every cached
// statement is prepared on.
Store::Store(std::filesystem::path path, SqliteConnection connection) : file(std::move(path)), db(std::move(connection))
{
}

// Each distinct SQL text is prepared once and kept in `statements`, and later calls hand back that
// same statement. The callers here wrap each use in ResetOnExit so the shared statement is reset
// for its next use.
SqliteStatement& Store::Statement(const std::string& sql)
{
    const auto found = statements.find(sql);
    if (found != statements.end())
        return found->second;
    return statements.emplace(sql, db.Prepare(sql)).first->second;
}

void Store::Fail(std::string_view what, const RefDbError& error) const
{
    // The message holds the step that failed, the library's error text and the file's path, so
    // callers need not add the path again.
    throw HistoryError("履歴ファイルを使えません（" + std::string(what) + ": " + error.what() + "）: " + file.string());
}

Transaction::Transaction(Store& store, bool write) : store_(store)
{
    // BEGIN IMMEDIATE takes SQLite's write lock at once for a writing transaction, while a plain
    // BEGIN defers locking until the first access.
    SqliteStatement& begin = store_.Statement(write ? "BEGIN IMMEDIATE" : "BEGIN");
    ResetOnExit reset(begin);
    begin.Step();
}

Transaction::~Transaction()
{
    // Commit clears open_, so only a transaction left without a successful Commit reaches the
    // rollback.
    if (!open_)
        return;
    // Errors are swallowed because a destructor may run during unwinding, where another exception
    // would terminate.
    try {
        SqliteStatement& rollback = store_.Statement("ROLLBACK");
        ResetOnExit reset(rollback);
        rollback.Step();
    } catch (const RefDbError&) {
        // SQLite has already rolled back after some errors; nothing is left to undo.
    }
}

void Transaction::Commit()
{
    SqliteStatement& commit = store_.Statement("COMMIT");
    ResetOnExit reset(commit);
    commit.Step();
    // open_ is cleared only after COMMIT has stepped without throwing. If COMMIT fails, the
    // destructor still rolls back.
    open_ = false;
}

// Gives "c1, c2, …, cN" with N = kPlaceColumnCount, each name preceded by `prefix`. For example,
// "p." gives "p.c1, p.c2, …".
std::string ValueColumns(std::string_view prefix)
{
    std::string text;
    for (std::size_t column = 1; column <= kPlaceColumnCount; ++column) {
        if (column > 1)
            text += ", ";
        text += std::string(prefix) + "c" + std::to_string(column);
    }
    return text;
}

// The parameter numbers run on from firstParameter. With 3 the text is "c1 = ?3, c2 = ?4, …", and
// BindRow must be given the same firstParameter.
std::string ValueAssignments(int firstParameter)
{
    std::string text;
    for (std::size_t column = 0; column < kPlaceColumnCount; ++column) {
        if (column > 0)
            text += ", ";
        text += "c" + std::to_string(column + 1) + " = ?" + std::to_string(firstParameter + static_cast<int>(column));
    }
    return text;
}

// row[i] goes to parameter firstParameter + i, the numbering ValueAssignments writes.
void BindRow(SqliteStatement& statement, int firstParameter, const PlaceRow& row)
{
    for (std::size_t column = 0; column < kPlaceColumnCount; ++column)
        statement.BindBlob(firstParameter + static_cast<int>(column), row[column]);
}

// Column firstColumn + i fills row[i], the reverse of BindRow.
PlaceRow ReadRow(const SqliteStatement& statement, int firstColumn)
{
    PlaceRow row;
    for (std::size_t column = 0; column < kPlaceColumnCount; ++column)
        row[column] = statement.ColumnBlob(firstColumn + static_cast<int>(column));
    return row;
}

} // namespace lumio::history
