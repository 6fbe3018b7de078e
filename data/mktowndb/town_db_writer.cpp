#include "town_db_writer.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace lumio::mktowndb {
namespace {

// Every row keeps its file's row number in `ord` (the rowid, so an index on cid reads a
// municipality's rows in the file's order). The names of prefecture and municipality
// stand in each row, so the file reads on its own.
constexpr const char* kSchema = R"sql(
CREATE TABLE prefectures (pid INTEGER NOT NULL PRIMARY KEY, pref TEXT NOT NULL);
CREATE TABLE cities (cid INTEGER NOT NULL PRIMARY KEY, pid INTEGER NOT NULL, pref TEXT NOT NULL,
  city TEXT NOT NULL);
CREATE TABLE towns (ord INTEGER NOT NULL PRIMARY KEY, pid INTEGER NOT NULL, cid INTEGER NOT NULL,
  pref TEXT NOT NULL, city TEXT NOT NULL, town TEXT NOT NULL, lat TEXT, lng TEXT);
CREATE TABLE postal (ord INTEGER NOT NULL PRIMARY KEY, pid INTEGER NOT NULL, cid INTEGER NOT NULL,
  pref TEXT NOT NULL, city TEXT NOT NULL, town TEXT NOT NULL, postal TEXT NOT NULL);
)sql";

// After the rows: building an index once is quicker than keeping it while inserting.
constexpr const char* kIndexes = R"sql(
CREATE INDEX cities_by_pid ON cities (pid);
CREATE INDEX towns_by_cid ON towns (cid);
CREATE INDEX postal_by_cid ON postal (cid);
)sql";

// Lets the unique_ptr close the connection when a Writer is left by an exception.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
// Finalizes Insert's statement whether the loop ends or a step throws.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

class Writer {
public:
    explicit Writer(const std::filesystem::path& path)
    {
        sqlite3* db = nullptr;
        // SQLite may return a handle even when opening fails. Taking ownership before the check
        // closes it, and lets Fail read its error message.
        const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db_.reset(db);
        if (rc != SQLITE_OK)
            Fail(path.string());
    }

    void Execute(const std::string& sql)
    {
        // sqlite3_exec runs every statement in the text, which is how kSchema and kIndexes create
        // several things in one call. The error names only the first 40 characters.
        if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(sql.substr(0, 40));
    }

    // One statement, bound and stepped once per row by `bind`.
    template <typename Rows, typename Bind>
    void Insert(const char* sql, const Rows& rows, Bind bind)
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr) != SQLITE_OK)
            Fail(sql);
        const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
        // ord counts from 1, so the third row of a table gets 3, matching its place in the file.
        // The prefecture and city binders ignore it.
        long long ord = 0;
        for (const auto& row : rows) {
            bind(raw, ++ord, row);
            if (sqlite3_step(raw) != SQLITE_DONE)
                Fail(sql);
            // Resetting lets the same statement run for the next row. Each binder sets every
            // parameter again, so no value carries over from the previous row.
            sqlite3_reset(raw);
        }
    }

    void Close()
    {
        // release hands the handle to sqlite3_close so the deleter does not close it a second
        // time. Closing here, rather than in the destructor, lets a failed close throw.
        if (sqlite3_close(db_.release()) != SQLITE_OK)
            throw std::runtime_error("closing the town file failed");
    }

private:
    [[noreturn]] void Fail(const std::string& context)
    {
        // sqlite3_errmsg reports the connection's most recent error, so Fail must run before
        // anything else uses db_.
        throw std::runtime_error(context + ": " + sqlite3_errmsg(db_.get()));
    }
    std::unique_ptr<sqlite3, DbCloser> db_;
};

void BindText(sqlite3_stmt* statement, int parameter, const std::string& text)
{
    // With SQLITE_STATIC, SQLite does not copy the text, so the string must outlive the step. Here
    // every string lives in `rows`, which lasts the whole write.
    sqlite3_bind_text(statement, parameter, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// A town without a point in the source has NULL coordinates.
void BindCoordinate(sqlite3_stmt* statement, int parameter, const std::string& text)
{
    // Coordinate in town_rows.cpp turns "None" into an empty string, so such a town gets NULL
    // rather than empty text.
    if (text.empty())
        sqlite3_bind_null(statement, parameter);
    else
        BindText(statement, parameter, text);
}

} // namespace

void WriteTownDb(const TownRows& rows, const std::filesystem::path& output)
{
    std::filesystem::path temporary = output;
    temporary += ".tmp";
    // A leftover temporary from a failed run is removed first, or CREATE TABLE would fail on its
    // existing tables.
    std::filesystem::remove(temporary);
    {
        Writer writer(temporary);
        // With no rollback journal, a failure can leave the database broken. Only the temporary
        // file can be left that way, since the output is replaced only by the rename.
        writer.Execute("PRAGMA journal_mode = OFF");
        writer.Execute("PRAGMA application_id = " + std::to_string(kTownFileApplicationId));
        writer.Execute("PRAGMA user_version = " + std::to_string(kTownFileVersion));
        // One transaction around all the inserts, so the rows are not committed one at a time.
        writer.Execute("BEGIN");
        writer.Execute(kSchema);

        writer.Insert("INSERT INTO prefectures VALUES (?, ?)", rows.prefectures,
                      [](sqlite3_stmt* s, long long, const Prefecture& row) {
                          sqlite3_bind_int64(s, 1, row.pid);
                          BindText(s, 2, row.pref);
                      });
        // The pointers point into rows.cities, which is not changed while writing, so they stay
        // valid for every lookup below.
        std::map<long long, const Municipality*> cityOf;
        for (const Municipality& city : rows.cities)
            cityOf.emplace(city.cid, &city);
        writer.Insert("INSERT INTO cities VALUES (?, ?, ?, ?)", rows.cities,
                      [](sqlite3_stmt* s, long long, const Municipality& row) {
                          sqlite3_bind_int64(s, 1, row.cid);
                          sqlite3_bind_int64(s, 2, row.pid);
                          BindText(s, 3, row.pref);
                          BindText(s, 4, row.city);
                      });
        // The rows' municipalities were checked on reading, so every lookup finds one.
        const auto bindCity = [&cityOf](sqlite3_stmt* s, long long ord, long long cid) {
            // bindCity fills the five leading columns that towns and postal share (ord, pid, cid,
            // pref, city) from the municipality. The table binders therefore start at parameter 6.
            const Municipality& city = *cityOf.at(cid);
            sqlite3_bind_int64(s, 1, ord);
            sqlite3_bind_int64(s, 2, city.pid);
            sqlite3_bind_int64(s, 3, city.cid);
            BindText(s, 4, city.pref);
            BindText(s, 5, city.city);
        };
        writer.Insert("INSERT INTO towns VALUES (?, ?, ?, ?, ?, ?, ?, ?)", rows.towns,
                      [&bindCity](sqlite3_stmt* s, long long ord, const TownRow& row) {
                          bindCity(s, ord, row.cid);
                          BindText(s, 6, row.town);
                          BindCoordinate(s, 7, row.lat);
                          BindCoordinate(s, 8, row.lng);
                      });
        writer.Insert("INSERT INTO postal VALUES (?, ?, ?, ?, ?, ?, ?)", rows.postal,
                      [&bindCity](sqlite3_stmt* s, long long ord, const PostalRow& row) {
                          bindCity(s, ord, row.cid);
                          BindText(s, 6, row.town);
                          BindText(s, 7, row.postal);
                      });
        writer.Execute(kIndexes);
        writer.Execute("COMMIT");
        // VACUUM cannot run inside a transaction, so it follows COMMIT. It rewrites the finished
        // file compactly.
        writer.Execute("VACUUM");
        writer.Close();
    }
    // Only reached when every step above returned. rename replaces an existing output file.
    std::filesystem::rename(temporary, output);
}

} // namespace lumio::mktowndb
