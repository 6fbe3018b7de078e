// The estimate of a run's time left, from the pace of the pairs searched so far; the
// window's progress bar and the runner's bar and JSON lines show the same estimate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumio {

// `done` of `total` pairs took `elapsedMs`: the milliseconds left at that pace. None until
// one pair is done, and once all are.
std::optional<double> RemainingMs(std::int64_t elapsedMs, int done, int total);

// The same as text (UTF-8): empty when there is no estimate, otherwise "残り1分未満",
// "残り約N分" or "残り約H時間M分", minutes rounded up.
std::string RemainingTimeText(std::int64_t elapsedMs, int done, int total);

// The text of an estimate already made (`leftMs` from RemainingMs).
std::string TimeLeftText(std::optional<double> leftMs);

} // namespace lumio
