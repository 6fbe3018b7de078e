// The runner's stop loop, shared by the harvest and the contact pass: the first SIGINT or
// SIGTERM asks the work to stop, once, and the loop still waits for the work to end.
#include "cli/stopsignals.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <csignal>
#include <ctime>

namespace lumio {
namespace {

class StopSignals : public testing::Test {
protected:
    // As main does for the runner: the signals are blocked, so they wait to be taken.
    void SetUp() override
    {
        sigset_t stopSignals = StopSignalSet();
        ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &stopSignals, &saved_), 0);
    }

    void TearDown() override
    {
        sigset_t stopSignals = StopSignalSet();
        const timespec now{0, 0};
        while (sigtimedwait(&stopSignals, nullptr, &now) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }

    static sigset_t StopSignalSet()
    {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        return signals;
    }

    static bool Pending(int signal)
    {
        sigset_t pending;
        sigpending(&pending);
        return sigismember(&pending, signal) == 1;
    }

    static void Send(int signal) { ASSERT_EQ(pthread_kill(pthread_self(), signal), 0); }

private:
    sigset_t saved_{};
};

TEST_F(StopSignals, TheFirstSignalAsksForTheStopOnceAndTheLoopWaitsForTheWork)
{
    Send(SIGINT);
    Send(SIGTERM);
    int stops = 0;
    int stopsWhenDone = -1;
    // The work ends once both signals are taken: the second must not ask again.
    WaitTakingStopSignals(
        [&] {
            const bool done = !Pending(SIGINT) && !Pending(SIGTERM);
            if (done)
                stopsWhenDone = stops;
            return done;
        },
        [&] { ++stops; });
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(stopsWhenDone, 1);
}

TEST_F(StopSignals, WorkThatIsDoneEndsTheLoopWithoutAStop)
{
    Send(SIGTERM);
    int stops = 0;
    WaitTakingStopSignals([] { return true; }, [&] { ++stops; });
    EXPECT_EQ(stops, 0);
    // The signal was not taken: the loop did not wait at all.
    EXPECT_TRUE(Pending(SIGTERM));
}

} // namespace
} // namespace lumio
