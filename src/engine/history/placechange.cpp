#include "engine/history/placechange.h"

#include "engine/history/placehistory.h"
#include "engine/service/placeid.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace lumio {
namespace {

// Metres of one degree of latitude (mean earth radius 6,371 km).
constexpr double kMetresPerDegree = 6371000.0 * std::numbers::pi / 180.0;

std::optional<double> Degrees(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// How far the pin moved, in metres; none when a coordinate is not a number (empty, say),
// and the texts are compared instead.
std::optional<double> PinMove(const PlaceRow& before, const PlaceRow& now)
{
    const std::optional<double> latBefore = Degrees(before[kColLatitude]);
    const std::optional<double> lonBefore = Degrees(before[kColLongitude]);
    const std::optional<double> latNow = Degrees(now[kColLatitude]);
    const std::optional<double> lonNow = Degrees(now[kColLongitude]);
    if (!latBefore || !lonBefore || !latNow || !lonNow)
        return std::nullopt;
    const double meanLatitude = (*latBefore + *latNow) / 2 * std::numbers::pi / 180.0;
    const double north = (*latNow - *latBefore) * kMetresPerDegree;
    const double east = (*lonNow - *lonBefore) * kMetresPerDegree * std::cos(meanLatitude);
    return std::hypot(north, east);
}

} // namespace

std::vector<std::size_t> ChangedColumns(const PlaceRow& before, const PlaceRow& now)
{
    const std::optional<double> moved = PinMove(before, now);
    const bool pinMoved = !moved || *moved >= kCoordinateChangeMetres;
    std::vector<std::size_t> columns;
    for (std::size_t column = 0; column < kPlaceColumnCount; ++column) {
        if (!ColumnComparedForChange(column) || before[column] == now[column])
            continue;
        if (column == kColPageUrl && PlaceIdOfPageUrl(before[column]) == PlaceIdOfPageUrl(now[column]))
            continue;
        if ((column == kColLatitude || column == kColLongitude) && !pinMoved)
            continue;
        columns.push_back(column);
    }
    return columns;
}

} // namespace lumio
