// The pause schedule through an outage of the service.
#include "engine/run/outagepolicy.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumio {
namespace {

// The pauses given for no-answers in a row (with the Retry-After of each), until the
// policy gives up; -1 marks an answer in between.
std::vector<long> Pauses(long budget, const std::vector<long>& retryAfters, bool answeredFirst = true)
{
    // `budget` is the number of seconds of pause allowed; as the rows show, a policy that has
    // never seen an answer gives no pause at all.
    OutagePolicy policy(budget);
    if (answeredFirst)
        policy.Answered();
    std::vector<long> pauses;
    for (long retryAfter : retryAfters) {
        // A negative entry stands for an answer between no-answers; it starts a fresh outage, with
        // the steps and the budget counted anew.
        if (retryAfter < 0) {
            policy.Answered();
            continue;
        }
        const std::optional<long> pause = policy.NextPause(retryAfter);
        // No pause means the policy has given up, so the entries after it are never tried.
        if (!pause)
            break;
        pauses.push_back(*pause);
    }
    return pauses;
}

TEST(OutagePolicy, Schedule)
{
    struct Row {
        const char* name;
        long budget;
        std::vector<long> retryAfters;
        bool answeredFirst;
        std::vector<long> pauses;
    };
    const std::vector<long> tenNoAnswers(10, 0);
    // In Steps, 10+30+60+120+300×5 makes 1720 of the 1800 seconds, so the tenth pause gets the 80
    // left; in RetryAfterWithinTheBudget, 500 is cut to the budget of 100 and the next no-answer
    // gets nothing.
    const Row rows[] = {
        {"Steps", 1800, tenNoAnswers, true, {10, 30, 60, 120, 300, 300, 300, 300, 300, 80}},
        {"NeverAnsweredNeverPauses", 1800, tenNoAnswers, false, {}},
        {"NoBudgetNeverPauses", 0, tenNoAnswers, true, {}},
        {"LongerRetryAfterTakesTheStepsPlace", 1800, {45, 5, 200}, true, {45, 30, 200}},
        {"RetryAfterWithinTheBudget", 100, {500, 0}, true, {100}},
        {"AnAnswerStartsAFreshOutage", 50, {0, 0, -1, 0, 0}, true, {10, 30, 10, 30}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Pauses(row.budget, row.retryAfters, row.answeredFirst), row.pauses) << row.name;
}

TEST(OutagePolicy, ExhaustedAndPausedTime)
{
    OutagePolicy policy(40);
    policy.Answered();
    // Budget 40 allows only the 10 and 30 steps; the third request is refused, Exhausted turns
    // true only after that refusal, and PausedSeconds adds up just the pauses given.
    EXPECT_EQ(policy.NextPause(0), 10);
    EXPECT_EQ(policy.Attempt(), 1);
    EXPECT_EQ(policy.NextPause(0), 30);
    EXPECT_FALSE(policy.Exhausted());
    EXPECT_FALSE(policy.NextPause(0));
    EXPECT_TRUE(policy.Exhausted());
    EXPECT_EQ(policy.PausedSeconds(), 40);
}

} // namespace
} // namespace lumio
