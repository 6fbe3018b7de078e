#include "refdb/refdb.h"

#include "refdb/file_format.h"
#include "refdb/jet_import.h"
#include "refdb/sqlite_connection.h"
#include "refdb/sqlite_ref_database.h"

namespace lumio {

std::unique_ptr<RefDatabase> RefDatabase::Open(const std::filesystem::path& path)
{
    switch (DetectRefDbFormat(path)) {
    case RefDbFormat::Jet4: {
        // Copied once; every query then runs on the in-memory copy.
        SqliteConnection memory = SqliteConnection::OpenInMemory();
        ImportJetTables(path, memory);
        return std::make_unique<SqliteRefDatabase>(std::move(memory));
    }
    case RefDbFormat::OtherJet:
        throw RefDbError(path.string() + ": only the Jet 4.0 file format is supported");
    case RefDbFormat::Sqlite:
        break;
    }
    return std::make_unique<SqliteRefDatabase>(SqliteConnection::OpenReadOnly(path));
}

} // namespace lumio
