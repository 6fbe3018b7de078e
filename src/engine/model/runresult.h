// What a finished walk found, in the engine's words.
#pragma once

namespace lumio {

enum class RunResult {
    NothingFound,       // no row was written
    RowsWritten,        // at least one row is in the file (a continued run: in the whole file), or
                        // new places only passed over places an earlier run holds
    ServiceUnreachable, // the service never answered, or an outage outlasted its budget
};

// The published number of a result: the window's end code and the runner's exit code
// (0 rows written, 1 nothing found, 9 service unreachable).
int ResultCode(RunResult result);

} // namespace lumio
