/*
 * Extrapolates the average time per finished pair over the pairs still to do, and writes it in
 * Japanese rounded up to whole minutes.
 */
#include "engine/run/remainingtime.h"

namespace lumio {

std::optional<double> RemainingMs(std::int64_t elapsedMs, int done, int total)
{
    if (done < 1 || done >= total || elapsedMs < 0)
        return std::nullopt;
    // 4 of 10 pairs in 120000 ms: 30000 ms each, times the 6 left, gives 180000 ms.
    return static_cast<double>(elapsedMs) / done * (total - done);
}

std::string RemainingTimeText(std::int64_t elapsedMs, int done, int total)
{
    return TimeLeftText(RemainingMs(elapsedMs, done, total));
}

std::string TimeLeftText(std::optional<double> leftMs)
{
    if (!leftMs)
        return {};
    constexpr double kMinuteMs = 60000.0;
    if (*leftMs < kMinuteMs)
        return "残り1分未満";
    // This rounds up: 60001 ms gives 2 minutes.
    const auto minutes = static_cast<std::int64_t>((*leftMs + kMinuteMs - 1.0) / kMinuteMs);
    if (minutes < 60)
        return "残り約" + std::to_string(minutes) + "分";
    return "残り約" + std::to_string(minutes / 60) + "時間" + std::to_string(minutes % 60) + "分";
}

} // namespace lumio
