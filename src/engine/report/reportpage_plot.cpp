// The places on a plain plot of their coordinates, north up, coloured by the searched
// category, with the cities' names at their centres and a scale bar: where the harvest
// found places and where it found few, without any map fetched from elsewhere. The places
// no longer listed are drawn too, hollow, at their last known position.
#include "engine/report/reportpage_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace lumio::report {
namespace {

// The longer side of the plot in its own units; one decimal is then far finer than a pixel.
constexpr double kPlotSize = 1000;
// Around the outermost points, a share of the longer span.
constexpr double kMargin = 0.04;
// The least span in degrees (about 500 m), so that one place alone still has a plot.
constexpr double kLeastSpan = 0.005;
// A degree of latitude on a sphere of the earth's mean radius.
constexpr double kKilometresPerDegree = 6371.0 * std::numbers::pi / 180;

bool Plottable(double latitude, double longitude)
{
    return std::isfinite(latitude) && std::isfinite(longitude) && !(latitude == 0 && longitude == 0)
        && std::abs(latitude) <= 90 && std::abs(longitude) <= 180;
}

// Degrees to plot units: longitude shrunk by cos(mean latitude) so that a kilometre is as
// long east-west as north-south, latitude turned so that north is up.
struct Projection {
    double west = 0, north = 0, shrink = 1, scale = 1, margin = 0;
    double width = 0, height = 0;

    double X(double longitude) const { return margin + (longitude - west) * shrink * scale; }
    double Y(double latitude) const { return margin + (north - latitude) * scale; }
};

Projection ProjectionFor(const std::vector<const ReportPlace*>& places, const std::vector<const ReportCity*>& cities)
{
    double meanLatitude = 0;
    double south = 90, north = -90, west = 180, east = -180;
    for (const ReportPlace* place : places) {
        meanLatitude += place->latitude / static_cast<double>(places.size());
        south = std::min(south, place->latitude);
        north = std::max(north, place->latitude);
        west = std::min(west, place->longitude);
        east = std::max(east, place->longitude);
    }
    for (const ReportCity* city : cities) {
        south = std::min(south, *city->latitude);
        north = std::max(north, *city->latitude);
        west = std::min(west, *city->longitude);
        east = std::max(east, *city->longitude);
    }
    Projection projection;
    projection.shrink = std::max(0.01, std::cos(meanLatitude * std::numbers::pi / 180));
    const double spanX = std::max((east - west) * projection.shrink, kLeastSpan);
    const double spanY = std::max(north - south, kLeastSpan);
    const double longer = std::max(spanX, spanY);
    projection.scale = kPlotSize / (longer * (1 + 2 * kMargin));
    projection.margin = longer * kMargin * projection.scale;
    // A span held up to the least one stays centred.
    projection.west = (west + east) / 2 - spanX / projection.shrink / 2;
    projection.north = (south + north) / 2 + spanY / 2;
    projection.width = (spanX + 2 * longer * kMargin) * projection.scale;
    projection.height = (spanY + 2 * longer * kMargin) * projection.scale;
    return projection;
}

std::string ColourClass(int category, std::size_t categories)
{
    if (category < 0 || static_cast<std::size_t>(category) >= categories)
        return "kn";
    return "k" + std::to_string(static_cast<std::size_t>(category) % kCategoryColours.size());
}

void AppendLegend(std::string& page, const ReportInput& input, const std::vector<int>& counts, int unknown)
{
    page += "<ul class=\"legend\">\n";
    for (std::size_t category = 0; category < input.categories.size(); ++category) {
        page +=
            "<li><span class=\"sw " + ColourClass(static_cast<int>(category), input.categories.size()) + "\"></span>";
        AppendEscaped(page, input.categories[category]);
        page += " " + std::to_string(counts[category]) + " 件</li>\n";
    }
    if (unknown > 0)
        page += "<li><span class=\"sw kn\"></span>カテゴリ不明 " + std::to_string(unknown) + " 件</li>\n";
    page += "</ul>\n";
}

} // namespace

std::string CategoryColourStyle()
{
    std::string style;
    for (std::size_t k = 0; k < kCategoryColours.size(); ++k)
        style += ".k" + std::to_string(k) + "{fill:" + kCategoryColours[k] + ";background:" + kCategoryColours[k] + "}";
    style += ".kn{fill:" + std::string(kUnknownCategoryColour) + ";background:" + kUnknownCategoryColour + "}\n";
    return style;
}

void AppendPlot(std::string& page, const ReportInput& input)
{
    page += "<section>\n<h2>店舗の位置</h2>\n";
    // The file's places (one row each), and the places no longer listed apart.
    std::vector<const ReportPlace*> places;
    std::vector<const ReportPlace*> gone;
    places.reserve(input.places.size());
    std::size_t skipped = 0;
    for (const ReportPlace& place : input.places) {
        const bool plottable = Plottable(place.latitude, place.longitude);
        if (place.mark == PlaceMark::NotListed) {
            if (plottable)
                gone.push_back(&place);
        } else if (plottable) {
            places.push_back(&place);
        } else {
            ++skipped;
        }
    }
    const std::string skippedNote =
        skipped == 0 ? "" : "座標のない " + std::to_string(skipped) + " 件は図に含めていません。";
    if (places.empty()) {
        page += "<p>座標のある店舗がないため、図はありません。" + skippedNote + "</p>\n</section>\n";
        return;
    }
    std::vector<const ReportCity*> cities;
    for (const ReportCity& city : input.cities)
        if (city.latitude && city.longitude && Plottable(*city.latitude, *city.longitude))
            cities.push_back(&city);

    // One group per colour, so that a circle carries nothing but its place; the unknown
    // category is drawn first, under the others.
    const std::size_t groups = input.categories.size() + 1;
    std::vector<std::vector<const ReportPlace*>> byGroup(groups);
    for (const ReportPlace* place : places) {
        const bool known = place->category >= 0 && static_cast<std::size_t>(place->category) < input.categories.size();
        byGroup[known ? static_cast<std::size_t>(place->category) + 1 : 0].push_back(place);
    }
    std::vector<int> counts(input.categories.size());
    for (std::size_t category = 0; category < counts.size(); ++category)
        counts[category] = static_cast<int>(byGroup[category + 1].size());

    std::array<int, 4> marked{};
    for (const ReportPlace* place : places)
        ++marked[static_cast<std::size_t>(place->mark)];
    marked[static_cast<std::size_t>(PlaceMark::NotListed)] = static_cast<int>(gone.size());
    page += "<p class=\"note\">" + std::to_string(places.size())
          + " 件の店舗を座標の位置に示します（上が北。ファイルの 1 行が 1 店舗で、どの店舗も一度だけ数えます。"
            "点に重ねると店舗名・カテゴリ・住所が出ます）。"
          + skippedNote + "</p>\n";
    AppendLegend(page, input, counts, static_cast<int>(byGroup[0].size()));
    AppendMarkLegend(page, marked);

    std::vector<const ReportPlace*> framed = places;
    framed.insert(framed.end(), gone.begin(), gone.end());
    const Projection projection = ProjectionFor(framed, cities);
    const char* radius = places.size() <= 500 ? "4" : places.size() <= 5000 ? "3" : "2";
    page += "<svg class=\"plot\" viewBox=\"0 0 ";
    AppendTenths(page, projection.width);
    page += ' ';
    AppendTenths(page, projection.height);
    page += "\" role=\"img\" aria-label=\"店舗の位置\">\n";
    // The places no longer listed first, under the file's places.
    if (!gone.empty()) {
        page += "<g class=\"gone\">\n";
        for (const ReportPlace* place : gone)
            AppendPlaceCircle(page, *place, projection.X(place->longitude), projection.Y(place->latitude), radius,
                              input.categories);
        page += "</g>\n";
    }
    for (std::size_t group = 0; group < groups; ++group) {
        if (byGroup[group].empty())
            continue;
        page += "<g class=\"" + ColourClass(static_cast<int>(group) - 1, input.categories.size()) + "\">\n";
        for (const ReportPlace* place : byGroup[group])
            AppendPlaceCircle(page, *place, projection.X(place->longitude), projection.Y(place->latitude), radius,
                              input.categories);
        page += "</g>\n";
    }
    for (const ReportCity* city : cities) {
        const double x = projection.X(*city->longitude);
        const double y = projection.Y(*city->latitude);
        page += "<rect class=\"centre\" x=\"";
        AppendTenths(page, x - 2);
        page += "\" y=\"";
        AppendTenths(page, y - 2);
        page += "\" width=\"4\" height=\"4\"/><text x=\"";
        AppendTenths(page, x);
        page += "\" y=\"";
        AppendTenths(page, y - 6);
        page += "\">";
        AppendEscaped(page, city->name);
        page += "</text>\n";
    }
    AppendScaleBar(page, projection.scale / kKilometresPerDegree, projection.width, projection.height);
    page += "</svg>\n</section>\n";
}

} // namespace lumio::report
