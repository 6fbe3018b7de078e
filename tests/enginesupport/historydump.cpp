#include "historydump.h"

#include "refdb/sqlite_connection.h"

namespace lumio::test {

std::string HistoryValueColumns()
{
    std::string values;
    for (int column = 1; column <= 22; ++column)
        values += ", c" + std::to_string(column);
    return values;
}

HistoryQuery HistoryPlaces()
{
    return {"SELECT place_id, first_seen, last_seen, runs_seen, first_run" + HistoryValueColumns()
                + " FROM places ORDER BY place_id",
            27};
}

std::string DumpHistory(const std::filesystem::path& file, const std::vector<HistoryQuery>& queries)
{
    SqliteConnection db = SqliteConnection::OpenReadOnly(file);
    std::string dump;
    for (const HistoryQuery& query : queries) {
        SqliteStatement rows = db.Prepare(query.sql);
        while (rows.Step()) {
            for (int column = 0; column < query.columns; ++column)
                dump += (rows.ColumnIsNull(column) ? std::string("NULL") : rows.ColumnBlob(column)) + "|";
            dump += "\n";
        }
    }
    return dump;
}

} // namespace lumio::test
