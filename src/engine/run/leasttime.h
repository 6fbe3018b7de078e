// The least time a run takes: the fixed waits of its requests, before any place page. One
// figure for the window (before the start), the runner's --dry-run and the options' costs.
#pragma once

#include <cstdint>
#include <string>

namespace lumio {

// The fixed waits of one search, on average: its own wait and an eighth of the home page's
// (the application id is fetched again before every eighth search). 362.5 ms.
double SearchWaitMs();
// The fixed waits a new place adds: its place page and its postal code query. 1300 ms.
int NewPlaceWaitMs();

// The fixed waits of `pairs` pairs searched once each, no place read: one search per
// pair and the home page before the first search and every eighth after.
std::int64_t LeastRunMs(int pairs);

// `ms` as the window and the runner say it (UTF-8): "1 分未満", "約 N 分" or
// "約 H 時間 M 分", minutes rounded to the nearest.
std::string ApproxDurationText(std::int64_t ms);

// "組み合わせ N・最低 約 M 分" ("組み合わせ 0" for none): the window's line before a start.
std::string PairsAndLeastTimeText(int pairs);

// Seconds to one decimal (UTF-8), "0.4" for 362.5 ms: the options' costs.
std::string SecondsText(double ms);

} // namespace lumio
