// lumiomap-harvest: harvests a selection without a window.
#include "cli/runner.h"
#include "common/exepath.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // Blocked before any thread starts, so only the runner's wait receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    lumio::ConsoleInfo console;
    console.isTerminal = isatty(STDERR_FILENO) == 1;
    winsize size{};
    if (console.isTerminal && ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        console.columns = size.ws_col;

    std::vector<std::string> args(argv + 1, argv + argc);
    return lumio::RunHarvest(args, lumio::ExecutableDir(), std::cout, std::cerr, console);
}
