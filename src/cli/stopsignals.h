// SIGINT and SIGTERM as the runner's stop request: main blocks them before any thread
// starts, and the loop below takes them while a run or a contact pass works.
#pragma once

#include <functional>

namespace lumio {

// Waits until `done` holds, taking SIGINT and SIGTERM meanwhile; `stop` is called at the
// first of them (the work keeps its stop request, so later ones only end their wait).
// `done` is asked at least every tenth of a second.
void WaitTakingStopSignals(const std::function<bool()>& done, const std::function<void()>& stop);

} // namespace lumio
