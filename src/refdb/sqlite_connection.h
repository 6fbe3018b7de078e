// A small owner of one SQLite connection and its prepared statements.
// Every failure becomes a RefDbError carrying SQLite's own message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lumio {

class SqliteStatement;

class SqliteConnection {
public:
    // Opens an existing file read-only; the file is never written or locked.
    static SqliteConnection OpenReadOnly(const std::filesystem::path& path);
    // Opens `path` for reading and writing, creating an empty database when it is
    // missing. Waits up to 10 s for a lock another connection holds before failing, so
    // several processes can share the file. Nothing is read until the first statement.
    static SqliteConnection OpenReadWrite(const std::filesystem::path& path);
    // An empty private in-memory database.
    static SqliteConnection OpenInMemory();

    SqliteConnection(SqliteConnection&&) noexcept = default;
    SqliteConnection& operator=(SqliteConnection&&) noexcept = default;
    ~SqliteConnection();

    void Execute(const std::string& sql);
    SqliteStatement Prepare(const std::string& sql);
    [[noreturn]] void ThrowLastError(std::string_view context) const;
    // Rows the last INSERT, UPDATE or DELETE changed.
    std::int64_t Changes() const;
    // The rowid of the last row inserted through this connection.
    std::int64_t LastInsertRowId() const;

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    explicit SqliteConnection(sqlite3* db);
    std::unique_ptr<sqlite3, Closer> db_;
};

class SqliteStatement {
public:
    SqliteStatement(SqliteStatement&&) noexcept = default;
    SqliteStatement& operator=(SqliteStatement&&) noexcept = default;
    ~SqliteStatement();

    // 1-based parameter numbers, as SQLite counts them.
    void BindText(int parameter, std::string_view utf8);
    void BindNull(int parameter);
    void BindInt64(int parameter, std::int64_t value);
    // Bytes as they are, also those that are not UTF-8; empty binds a zero-length blob.
    void BindBlob(int parameter, std::string_view bytes);
    // Advances to the next row; false at the end.
    bool Step();
    // Clears the bindings' effect so the statement can run again with new values.
    void Reset();
    // Column number of a result column by name, letters matched regardless of case.
    int ColumnIndex(std::string_view name) const;
    // The value of the current row as UTF-8 text; NULL reads as an empty text.
    std::string ColumnText(int column) const;
    std::int64_t ColumnInt64(int column) const;
    // The value of the current row as bytes; NULL reads as no bytes.
    std::string ColumnBlob(int column) const;
    bool ColumnIsNull(int column) const;

private:
    friend class SqliteConnection;
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement);
    [[noreturn]] void ThrowError(int code) const;
    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

} // namespace lumio
