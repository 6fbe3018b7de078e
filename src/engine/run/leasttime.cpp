/*
 * Turns the fixed request waits into the least time a run can take, and into the texts shown for
 * pair counts, durations and option costs. Place pages are left out of the run figure.
 */
#include "engine/run/leasttime.h"

#include "engine/run/enginedeps.h"

#include <cmath>
#include <cstdio>

namespace lumio {

double SearchWaitMs()
{
    return kWaitAfterSearchMs + static_cast<double>(kWaitAfterHomePageMs) / kSearchesPerHomePage;
}

int NewPlaceWaitMs()
{
    return kWaitAfterDetailMs + kWaitAfterPostalMs;
}

std::int64_t LeastRunMs(int pairs)
{
    if (pairs <= 0)
        return 0;
    const std::int64_t searches = pairs;
    // Ceiling division counts the home page fetch before the first search; with eight searches per
    // fetch, 9 pairs give (9 + 7) / 8 = 2 fetches.
    const std::int64_t homePages = (searches + kSearchesPerHomePage - 1) / kSearchesPerHomePage;
    return searches * kWaitAfterSearchMs + homePages * kWaitAfterHomePageMs;
}

std::string ApproxDurationText(std::int64_t ms)
{
    constexpr std::int64_t kMinuteMs = 60000;
    if (ms < kMinuteMs)
        return "1 分未満";
    // Adding half a minute rounds to the nearest minute: 90000 ms gives (90000 + 30000) / 60000 =
    // 2.
    const std::int64_t minutes = (ms + kMinuteMs / 2) / kMinuteMs;
    if (minutes < 60)
        return "約 " + std::to_string(minutes) + " 分";
    return "約 " + std::to_string(minutes / 60) + " 時間 " + std::to_string(minutes % 60) + " 分";
}

std::string PairsAndLeastTimeText(int pairs)
{
    const std::string count = "組み合わせ " + std::to_string(pairs);
    return pairs > 0 ? count + "・最低 " + ApproxDurationText(LeastRunMs(pairs)) : count;
}

std::string SecondsText(double ms)
{
    char text[32];
    // Rounds to tenths of a second before printing: 362.5 ms gives round(3.625) / 10 = 0.4.
    std::snprintf(text, sizeof text, "%.1f", std::round(ms / 100.0) / 10.0);
    return text;
}

} // namespace lumio
