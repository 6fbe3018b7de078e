/*
 * Turns the pace of the pairs searched so far into a Japanese text telling how long the run has
 * left.
 */
#include "app/remainingtime.h"

namespace lumio {

QString RemainingTimeText(std::int64_t elapsedMs, int done, int total)
{
    if (done < 1 || done >= total || elapsedMs < 0)
        return QString();
    const double leftMs = static_cast<double>(elapsedMs) / done * (total - done);
    constexpr double kMinuteMs = 60000.0;
    if (leftMs < kMinuteMs)
        return QStringLiteral("残り1分未満");
    // Minutes are rounded up: 2 of 5 pairs in 120000 ms leave 180000 ms, which gives 3 minutes,
    // and 90000 ms gives 2.
    const auto minutes = static_cast<std::int64_t>((leftMs + kMinuteMs - 1.0) / kMinuteMs);
    if (minutes < 60)
        return QStringLiteral("残り約%1分").arg(minutes);
    return QStringLiteral("残り約%1時間%2分").arg(minutes / 60).arg(minutes % 60);
}

} // namespace lumio
