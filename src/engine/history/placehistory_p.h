// Private to the engine. What the files of PlaceHistory share: the open file with its
// prepared statements, the row columns c1 … c22 and the transaction guard.
#pragma once

#include "engine/history/placehistory.h"
#include "refdb/sqlite_connection.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lumio {

class RefDbError;

namespace history {

// The layout this program writes and reads (PRAGMA user_version).
inline constexpr int kFormat = 1;

// Opens `file`, creating the layout when it is missing or empty; checks an existing
// file is this program's, of this format and undamaged. Throws HistoryError, and writes
// nothing to a file it refuses.
SqliteConnection OpenFile(const std::filesystem::path& file);

// Adds the tables and columns added after the first files were made, when missing.
void AddLaterParts(SqliteConnection& db);

// "<prefix>c1, <prefix>c2, …, <prefix>c22": the 22 values of a row.
std::string ValueColumns(std::string_view prefix);
// "c1 = ?<first>, c2 = ?<first + 1>, …".
std::string ValueAssignments(int firstParameter);
void BindRow(SqliteStatement& statement, int firstParameter, const PlaceRow& row);
PlaceRow ReadRow(const SqliteStatement& statement, int firstColumn);

// Resets a statement when the scope ends, so no finished read keeps a snapshot of the
// file open (which would hold back other processes' checkpoints).
class ResetOnExit {
public:
    explicit ResetOnExit(SqliteStatement& statement) : statement_(statement) {}
    ~ResetOnExit() { statement_.Reset(); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    SqliteStatement& statement_;
};

struct Store {
    Store(std::filesystem::path path, SqliteConnection connection);

    // The statement for `sql`, prepared on first use and kept: a run calls the same few
    // statements for hours.
    SqliteStatement& Statement(const std::string& sql);
    // A SQLite failure while doing `what` (Japanese) as the history's error.
    [[noreturn]] void Fail(std::string_view what, const RefDbError& error) const;

    std::filesystem::path file;
    SqliteConnection db; // declared before the statements, so it is closed after them
    std::unordered_map<std::string, SqliteStatement> statements;
};

// BEGIN (IMMEDIATE for writing, so the lock is taken up front and waited for with the
// busy time-out); rolled back unless committed.
class Transaction {
public:
    Transaction(Store& store, bool write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Store& store_;
    bool open_ = true;
};

} // namespace history
} // namespace lumio
