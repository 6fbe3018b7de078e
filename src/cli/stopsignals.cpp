#include "stopsignals.h"

#include <csignal>
#include <ctime>

namespace lumio {

namespace {

// How often the stop signals are looked for while the work goes on.
constexpr long kSignalPollNanoseconds = 100'000'000;

} // namespace

bool StopSignalArrived()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    const timespec timeout{0, kSignalPollNanoseconds};
    return sigtimedwait(&signals, nullptr, &timeout) > 0;
}

} // namespace lumio
