// What the plot says of each place beyond its colour: a hover title (no script: the SVG
// <title> a browser shows as a tooltip), the history's mark, and the plot's scale bar.
#include "engine/report/reportpage_p.h"

#include <algorithm>
#include <cmath>

namespace lumio::report {
namespace {

const char* MarkClass(PlaceMark mark)
{
    switch (mark) {
    case PlaceMark::New:
        return "new";
    case PlaceMark::Changed:
        return "chg";
    case PlaceMark::NotListed:
        return "gone";
    case PlaceMark::None:
        break;
    }
    return "";
}

const char* MarkName(PlaceMark mark)
{
    switch (mark) {
    case PlaceMark::New:
        return "新規";
    case PlaceMark::Changed:
        return "変更";
    case PlaceMark::NotListed:
        return "未掲載（最後に確認した位置）";
    case PlaceMark::None:
        break;
    }
    return "";
}

// A marker like the plot's, for the legend.
void AppendMarkSwatch(std::string& page, PlaceMark mark)
{
    page +=
        "<svg class=\"mark\" width=\"14\" height=\"14\" viewBox=\"0 0 14 14\" aria-hidden=\"true\"><circle cx=\"7\" "
        "cy=\"7\" r=\"4.5\" class=\"";
    page += MarkClass(mark);
    page += "\"/></svg>";
}

} // namespace

void AppendPlaceCircle(std::string& page, const ReportPlace& place, double x, double y, const char* radius,
                       const std::vector<std::string>& categories)
{
    page += "<circle cx=\"";
    AppendTenths(page, x);
    page += "\" cy=\"";
    AppendTenths(page, y);
    page += "\" r=\"";
    page += radius;
    if (place.mark != PlaceMark::None) {
        page += "\" class=\"";
        page += MarkClass(place.mark);
    }
    page += "\"><title>";
    const bool searched = place.category >= 0 && static_cast<std::size_t>(place.category) < categories.size();
    const std::string& category = searched ? categories[static_cast<std::size_t>(place.category)] : place.ownCategory;
    bool first = true;
    for (const std::string* line : {&place.name, &category, &place.address}) {
        if (line->empty())
            continue;
        if (!first)
            page += '\n';
        AppendEscaped(page, *line);
        first = false;
    }
    if (place.mark != PlaceMark::None) {
        page += first ? "" : "\n";
        page += MarkName(place.mark);
    }
    page += "</title></circle>\n";
}

void AppendMarkLegend(std::string& page, const std::array<int, 4>& marked)
{
    if (marked[1] + marked[2] + marked[3] == 0)
        return;
    page += "<ul class=\"legend\">\n";
    for (const PlaceMark mark : {PlaceMark::New, PlaceMark::Changed, PlaceMark::NotListed}) {
        const int count = marked[static_cast<std::size_t>(mark)];
        if (count == 0)
            continue;
        page += "<li>";
        AppendMarkSwatch(page, mark);
        page += MarkName(mark);
        page += " " + std::to_string(count) + " 件</li>\n";
    }
    page += "</ul>\n";
}

void AppendScaleBar(std::string& page, double unitsPerKilometre, double width, double height)
{
    // The longest 1, 2 or 5 times a power of ten that takes at most a fifth of the plot's
    // longer side and fits its width.
    const double most = std::min(width * 0.9, std::max(width, height) / 5) / unitsPerKilometre;
    double length = std::pow(10.0, std::floor(std::log10(most)));
    for (const double step : {5.0, 2.0})
        if (length * step <= most) {
            length *= step;
            break;
        }
    const double left = width * 0.03;
    const double right = left + length * unitsPerKilometre;
    const double base = height - height * 0.025;
    page += "<g class=\"scale\"><path d=\"M";
    AppendTenths(page, left);
    page += ' ';
    AppendTenths(page, base - 8);
    page += "V";
    AppendTenths(page, base);
    page += "H";
    AppendTenths(page, right);
    page += "V";
    AppendTenths(page, base - 8);
    page += "\"/><text x=\"";
    AppendTenths(page, (left + right) / 2);
    page += "\" y=\"";
    AppendTenths(page, base - 6);
    page += "\">";
    page +=
        length >= 1 ? std::to_string(std::lround(length)) + " km" : std::to_string(std::lround(length * 1000)) + " m";
    page += "</text></g>\n";
}

} // namespace lumio::report
