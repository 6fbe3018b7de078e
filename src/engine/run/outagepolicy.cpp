/*
 * Paces retries through an outage: NextPause takes the fixed step for the attempt or a longer
 * Retry-After, cuts it to the budget left, and Answered starts the count over.
 */
#include "engine/run/outagepolicy.h"

#include <algorithm>
#include <array>

namespace lumio {
namespace {

constexpr std::array<long, 4> kFirstPauses = {10, 30, 60, 120};
constexpr long kLaterPause = 300;

} // namespace

void OutagePolicy::Answered()
{
    everAnswered_ = true;
    attempt_ = 0;
    usedSeconds_ = 0;
}

std::optional<long> OutagePolicy::NextPause(long retryAfterSeconds)
{
    if (!everAnswered_ || budgetSeconds_ <= 0)
        return std::nullopt;
    const long left = budgetSeconds_ - usedSeconds_;
    if (left <= 0) {
        exhausted_ = true;
        return std::nullopt;
    }
    const long step = static_cast<std::size_t>(attempt_) < kFirstPauses.size()
                        ? kFirstPauses[static_cast<std::size_t>(attempt_)]
                        : kLaterPause;
    // With 40 s of budget left, attempt 1 and a Retry-After of 45: max(30, 45) is 45, and it is
    // cut to 40.
    const long pause = std::min(std::max(step, retryAfterSeconds), left);
    ++attempt_;
    usedSeconds_ += pause;
    pausedSeconds_ += pause;
    return pause;
}

} // namespace lumio
