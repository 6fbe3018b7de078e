// When a place's values count as changed between two runs: what the service serves
// differently, not how it was reached or where its pin wobbles.
#pragma once

#include "engine/model/placerow.h"

#include <cstddef>
#include <vector>

namespace lumio {

// A move of the place's pin shorter than this is not a change: the service's coordinates
// of one place wobble by a few metres between answers.
inline constexpr double kCoordinateChangeMetres = 10.0;

// The columns of `now` that changed since `before`, in header order. The columns
// ColumnComparedForChange leaves out never count; the page URL counts only when its place
// id differs (another host form or port is the same page); latitude and longitude count
// only when the pin moved at least kCoordinateChangeMetres. Values compare as bytes.
std::vector<std::size_t> ChangedColumns(const PlaceRow& before, const PlaceRow& now);

} // namespace lumio
