// Copies the four reference tables of a Jet 4.0 file into a SQLite database.
#pragma once

#include <filesystem>

namespace lumio {

class SqliteConnection;

// Reads `path` with libmdb and creates T01_AREA_L, T02_AREA_M, T05_CTGR_M and
// T06_CTGR_S in `target` with every column the file has. Number columns become
// INTEGER or NUMERIC columns (so ORDER BY sorts by value), every other column TEXT.
// A table the file lacks is left out, so a query that needs it reports
// "no such table". Throws RefDbError when the file cannot be read as Jet.
void ImportJetTables(const std::filesystem::path& path, SqliteConnection& target);

} // namespace lumio
