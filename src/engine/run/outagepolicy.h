// When a request that got no answer is asked again: the pause schedule of an outage.
//
// Only once the service has answered in this run: a run whose first requests get no
// answer (a wrong host, no network at all) never waits. Then the pauses are 10 s, 30 s,
// 60 s, 120 s and every 300 s after that, a longer Retry-After of the service taking the
// step's place, until the pauses of this outage add up to the budget. An answer ends the
// outage and gives the next one the whole budget again.
#pragma once

#include <optional>

namespace lumio {

class OutagePolicy {
public:
    explicit OutagePolicy(long budgetSeconds) : budgetSeconds_(budgetSeconds) {}

    // A request got its answer.
    void Answered();
    // A request got no answer: the seconds to pause before asking again, or none when the
    // request is to be given up (never answered yet, or the budget is spent).
    std::optional<long> NextPause(long retryAfterSeconds);
    // The budget of the current outage ran out (the run is to stop and be continued later).
    bool Exhausted() const { return exhausted_; }
    // The number of the pause NextPause last gave (1 for the first of an outage).
    int Attempt() const { return attempt_; }
    // Seconds of all pauses given in this run.
    long PausedSeconds() const { return pausedSeconds_; }

private:
    long budgetSeconds_;
    bool everAnswered_ = false;
    bool exhausted_ = false;
    int attempt_ = 0;
    long usedSeconds_ = 0;
    long pausedSeconds_ = 0;
};

} // namespace lumio
