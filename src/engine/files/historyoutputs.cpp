#include "engine/files/historyoutputs.h"

#include "refdb/refdb.h"
#include "refdb/sqlite_connection.h"

#include <system_error>

namespace lumio {

std::vector<std::filesystem::path> HistoryRunOutputs(const std::filesystem::path& historyFile)
{
    std::vector<std::filesystem::path> outputs;
    std::error_code error;
    // Opening a missing file would create it.
    if (historyFile.empty() || !std::filesystem::is_regular_file(historyFile, error))
        return outputs;
    try {
        // Read-write only so that the runs committed to its write-ahead log are seen too.
        SqliteConnection db = SqliteConnection::OpenReadWrite(historyFile);
        SqliteStatement statement = db.Prepare("SELECT DISTINCT output FROM runs");
        while (statement.Step())
            outputs.emplace_back(statement.ColumnText(0));
    } catch (const RefDbError&) {
        outputs.clear();
    }
    return outputs;
}

} // namespace lumio
