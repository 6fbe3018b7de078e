// SIGINT and SIGTERM as the runner's stop request: main blocks them before any thread
// starts, and the runner's loop asks for them while a run or a pass works.
#pragma once

namespace lumio {

// Waits up to a tenth of a second for SIGINT or SIGTERM; true when one came.
bool StopSignalArrived();

} // namespace lumio
