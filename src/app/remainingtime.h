// The estimate of a run's time left, from the pace of the pairs searched so far.
#pragma once

#include <QString>

#include <cstdint>

namespace lumio {

// `done` of `total` pairs took `elapsedMs`. Empty until one pair is done, and once all
// are. Otherwise "残り1分未満", "残り約N分" or "残り約H時間M分", minutes rounded up.
QString RemainingTimeText(std::int64_t elapsedMs, int done, int total);

} // namespace lumio
