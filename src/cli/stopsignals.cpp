#include "cli/stopsignals.h"

#include <csignal>
#include <ctime>

namespace lumio {

namespace {

// How often the stop signals are looked for while the work goes on.
constexpr long kSignalPollNanoseconds = 100'000'000;

// Waits up to a tenth of a second for SIGINT or SIGTERM; true when one came.
bool StopSignalArrived()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    const timespec timeout{0, kSignalPollNanoseconds};
    return sigtimedwait(&signals, nullptr, &timeout) > 0;
}

} // namespace

void WaitTakingStopSignals(const std::function<bool()>& done, const std::function<void()>& stop)
{
    bool stopAsked = false;
    while (!done()) {
        if (StopSignalArrived() && !stopAsked) {
            stop();
            stopAsked = true;
        }
    }
}

} // namespace lumio
