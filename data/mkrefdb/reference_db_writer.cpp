/*
 * Writes the four reference tables into a SQLite file. WriteReferenceDb creates the schema and
 * fills each table through a Writer, which owns the connection and turns any SQLite failure into
 * std::runtime_error carrying SQLite's message. All inserts run in one transaction on a temporary
 * file, and the file is renamed over the output only after the commit and close succeed.
 */
#include "reference_db_writer.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace lumio::mkrefdb {
namespace {

// Integer columns keep their numbers so that ORDER BY sorts by value; coordinates stay
// texts exactly as the source writes them.
constexpr const char* kSchema = R"sql(
CREATE TABLE T01_AREA_L (AreaID INTEGER NOT NULL PRIMARY KEY, AreaName TEXT NOT NULL);
CREATE TABLE T02_AREA_M (AreaID INTEGER NOT NULL, CityID INTEGER NOT NULL,
  CityName TEXT NOT NULL, CityLat TEXT NOT NULL, CityLon TEXT NOT NULL,
  PRIMARY KEY (AreaID, CityID));
CREATE TABLE T05_CTGR_M (CtgrID INTEGER NOT NULL, Ctgr_M_ID INTEGER NOT NULL,
  Ctgr_M_Name TEXT NOT NULL, PRIMARY KEY (CtgrID, Ctgr_M_ID));
CREATE TABLE T06_CTGR_S (CtgrID INTEGER NOT NULL, Ctgr_M_ID INTEGER NOT NULL,
  Ctgr_S_ID INTEGER NOT NULL, Ctgr_S_Name TEXT NOT NULL,
  PRIMARY KEY (CtgrID, Ctgr_M_ID, Ctgr_S_ID));
)sql";

using Value = std::variant<long long, std::string>;

// Deleters let unique_ptr free the connection and statements when a failure throws midway.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

class Writer {
public:
    // sqlite3_open_v2 usually hands back a handle even on failure, so it is stored before rc is
    // checked, letting Fail read the error message and the deleter close it.
    explicit Writer(const std::filesystem::path& path)
    {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db_.reset(db);
        if (rc != SQLITE_OK)
            Fail(path.string());
    }

    void Execute(const char* sql)
    {
        if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail("schema");
    }

    // Prepares the statement once and reuses it for every row; the value at index i binds to
    // parameter i + 1 because SQLite counts parameters from 1, and SQLITE_TRANSIENT makes SQLite
    // copy each text.
    void Insert(const char* sql, const std::vector<std::vector<Value>>& rows)
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr) != SQLITE_OK)
            Fail(sql);
        const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
        for (const auto& row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                const int parameter = static_cast<int>(i) + 1;
                if (const auto* number = std::get_if<long long>(&row[i])) {
                    sqlite3_bind_int64(raw, parameter, *number);
                } else {
                    const auto& text = std::get<std::string>(row[i]);
                    sqlite3_bind_text(raw, parameter, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(raw) != SQLITE_DONE)
                Fail(sql);
            // Reset lets the same statement step again; every row binds all its columns, so no
            // value carries over from the previous row.
            sqlite3_reset(raw);
        }
    }

    // Ownership is released first so the deleter never closes the handle a second time; each
    // statement was finalized when its Insert returned.
    void Close()
    {
        if (sqlite3_close(db_.release()) != SQLITE_OK)
            throw std::runtime_error("closing the database failed");
    }

private:
    // Reads the message from the live connection, so it must run while db_ still owns it.
    [[noreturn]] void Fail(const std::string& context)
    {
        throw std::runtime_error(context + ": " + sqlite3_errmsg(db_.get()));
    }
    std::unique_ptr<sqlite3, DbCloser> db_;
};

} // namespace

void WriteReferenceDb(const ReferenceRows& rows, const std::filesystem::path& output)
{
    std::filesystem::path temporary = output;
    temporary += ".tmp";
    // A leftover temporary file from an interrupted build would already hold the tables and make
    // CREATE TABLE fail.
    std::filesystem::remove(temporary);
    {
        Writer writer(temporary);
        // No rollback journal is written; the rename, not a journal, keeps the output whole.
        writer.Execute("PRAGMA journal_mode = OFF");
        writer.Execute("BEGIN");
        writer.Execute(kSchema);

        std::vector<std::vector<Value>> values;
        // The values follow each table's column order in kSchema, since the INSERTs name no
        // columns.
        for (const auto& row : rows.prefectures)
            values.push_back({row.areaId, row.name});
        writer.Insert("INSERT INTO T01_AREA_L VALUES (?, ?)", values);

        values.clear();
        for (const auto& row : rows.cities)
            values.push_back({row.areaId, row.cityId, row.name, row.lat, row.lon});
        writer.Insert("INSERT INTO T02_AREA_M VALUES (?, ?, ?, ?, ?)", values);

        values.clear();
        for (const auto& row : rows.middles)
            values.push_back({row.groupId, row.middleId, row.name});
        writer.Insert("INSERT INTO T05_CTGR_M VALUES (?, ?, ?)", values);

        values.clear();
        for (const auto& row : rows.smalls)
            values.push_back({row.groupId, row.middleId, row.smallId, row.name});
        writer.Insert("INSERT INTO T06_CTGR_S VALUES (?, ?, ?, ?)", values);

        // An exception anywhere in this block skips the rename, leaving any existing output
        // untouched.
        writer.Execute("COMMIT");
        writer.Close();
    }
    // Replaces an existing output file.
    std::filesystem::rename(temporary, output);
}

} // namespace lumio::mkrefdb
