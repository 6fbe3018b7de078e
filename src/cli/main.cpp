// lumiomap-harvest: runs the selection saved by the window, without a window.
#include "common/exepath.h"
#include "runner.h"

#include <csignal>
#include <iostream>
#include <pthread.h>

int main(int argc, char* argv[])
{
    // Blocked before any thread starts, so only the runner's wait receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::vector<std::string> args(argv + 1, argv + argc);
    return lumio::RunHarvest(args, lumio::ExecutableDir(), std::cout, std::cerr);
}
