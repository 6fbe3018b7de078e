#include "refdb/sqlite_connection.h"

#include "refdb/refdb.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>

namespace lumio {
namespace {

// How long a connection waits for another one's lock before giving up.
constexpr int kBusyTimeoutMs = 10000;

// A path as the body of a "file:" URI: bytes outside the unreserved set and "/" are
// percent-encoded, so "?", "#" and "%" in folder names stay part of the path.
std::string FileUri(const std::filesystem::path& path, std::string_view query)
{
    std::string uri = "file:";
    for (const unsigned char byte : std::filesystem::absolute(path).string()) {
        if (std::isalnum(byte) || byte == '/' || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            uri += static_cast<char>(byte);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    uri += query;
    return uri;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

void SqliteConnection::Closer::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

SqliteConnection::SqliteConnection(sqlite3* db) : db_(db)
{
}

SqliteConnection::~SqliteConnection() = default;

SqliteConnection SqliteConnection::OpenReadOnly(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    // immutable: the shipped file is never changed while the program runs, so SQLite
    // takes no locks and works from read-only media too.
    const int rc =
        sqlite3_open_v2(FileUri(path, "?immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    SqliteConnection connection(db);
    if (rc != SQLITE_OK)
        connection.ThrowLastError(path.string());
    // SQLite reads the file lazily; reading the schema now reports a damaged file at once.
    try {
        connection.Execute("SELECT count(*) FROM sqlite_schema");
    } catch (const RefDbError& error) {
        throw RefDbError(path.string() + ": " + error.what());
    }
    return connection;
}

SqliteConnection SqliteConnection::OpenReadWrite(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    // NOMUTEX: each connection is used by one thread at a time, by its one owner.
    const int rc =
        sqlite3_open_v2(FileUri(path, {}).c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    SqliteConnection connection(db);
    if (rc != SQLITE_OK)
        connection.ThrowLastError(path.string());
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return connection;
}

SqliteConnection SqliteConnection::OpenInMemory()
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteConnection connection(db);
    if (rc != SQLITE_OK)
        connection.ThrowLastError("in-memory database");
    return connection;
}

void SqliteConnection::Execute(const std::string& sql)
{
    SqliteStatement statement = Prepare(sql);
    while (statement.Step()) {
    }
}

SqliteStatement SqliteConnection::Prepare(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
        ThrowLastError({});
    return SqliteStatement(db_.get(), statement);
}

void SqliteConnection::ThrowLastError(std::string_view context) const
{
    std::string message = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(SQLITE_NOMEM);
    if (!context.empty())
        message = std::string(context) + ": " + message;
    throw RefDbError(message);
}

std::int64_t SqliteConnection::Changes() const
{
    return sqlite3_changes(db_.get());
}

std::int64_t SqliteConnection::LastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_.get());
}

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement)
{
}

SqliteStatement::~SqliteStatement() = default;

void SqliteStatement::BindText(int parameter, std::string_view utf8)
{
    const int rc =
        sqlite3_bind_text(statement_.get(), parameter, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        ThrowError(rc);
}

void SqliteStatement::BindNull(int parameter)
{
    const int rc = sqlite3_bind_null(statement_.get(), parameter);
    if (rc != SQLITE_OK)
        ThrowError(rc);
}

void SqliteStatement::BindInt64(int parameter, std::int64_t value)
{
    const int rc = sqlite3_bind_int64(statement_.get(), parameter, value);
    if (rc != SQLITE_OK)
        ThrowError(rc);
}

void SqliteStatement::BindBlob(int parameter, std::string_view bytes)
{
    // A null pointer would bind NULL; "" keeps an empty value a zero-length blob.
    const char* data = bytes.empty() ? "" : bytes.data();
    const int rc =
        sqlite3_bind_blob(statement_.get(), parameter, data, static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        ThrowError(rc);
}

bool SqliteStatement::Step()
{
    const int rc = sqlite3_step(statement_.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    ThrowError(rc);
}

void SqliteStatement::Reset()
{
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
}

int SqliteStatement::ColumnIndex(std::string_view name) const
{
    const int count = sqlite3_column_count(statement_.get());
    for (int column = 0; column < count; ++column) {
        if (EqualNoCase(sqlite3_column_name(statement_.get(), column), name))
            return column;
    }
    throw RefDbError("no such column in the result: " + std::string(name));
}

std::string SqliteStatement::ColumnText(int column) const
{
    const auto* text = sqlite3_column_text(statement_.get(), column);
    if (text == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)));
}

std::int64_t SqliteStatement::ColumnInt64(int column) const
{
    return sqlite3_column_int64(statement_.get(), column);
}

std::string SqliteStatement::ColumnBlob(int column) const
{
    // The pointer first, then the size, as SQLite asks.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_.get(), column));
    if (bytes == nullptr)
        return {};
    return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)));
}

bool SqliteStatement::ColumnIsNull(int column) const
{
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

void SqliteStatement::ThrowError(int code) const
{
    // The connection's message is more precise than the code's generic text.
    const char* message = sqlite3_errmsg(db_);
    throw RefDbError(message != nullptr ? message : sqlite3_errstr(code));
}

} // namespace lumio
