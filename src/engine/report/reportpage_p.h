// What the files of the report page share: escaping, number text, the category colours,
// and the sections each file of the page appends.
#pragma once

#include "engine/report/reportpage.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lumio::report {

// Appends `text` with & < > " ' written as character references, so that no text of the
// input (a shop name, a file name) can ever become markup.
void AppendEscaped(std::string& page, std::string_view text);

// `value` with one decimal, "." as the point whatever the locale ("12.3", "-0.5", "7").
void AppendTenths(std::string& page, double value);

// The colours of the searched categories, cycled when there are more categories; places
// whose category is not known get a grey none of these is close to.
inline constexpr std::array<const char*, 12> kCategoryColours = {
    "#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b",
    "#e377c2", "#17becf", "#bcbd22", "#393b79", "#637939", "#e7ba52",
};
inline constexpr const char* kUnknownCategoryColour = "#9a9a9a";

// The CSS rules of the category colours (".k0" … ".kn" for the unknown category).
std::string CategoryColourStyle();

// One place of the plot at (x, y): its circle with the hover title (name, category,
// address, mark) and the class of its mark.
void AppendPlaceCircle(std::string& page, const ReportPlace& place, double x, double y, const char* radius,
                       const std::vector<std::string>& categories);
// The legend of the marks; `marked` counts the places of each PlaceMark (None first).
void AppendMarkLegend(std::string& page, const std::array<int, 4>& marked);
// A bar of a round distance at the plot's lower left.
void AppendScaleBar(std::string& page, double unitsPerKilometre, double width, double height);

// The coverage table's layout: the cities (full names, in the order they first appear)
// grouped by prefecture, the categories, and the pair of each city and category.
struct CoverageGrid {
    struct Group {
        std::string prefecture;          // empty: the cities' names start with none
        std::vector<std::size_t> cities; // into `cities`
    };
    std::vector<std::string> cities;
    std::vector<std::string> categories;
    std::vector<Group> groups;
    std::vector<const PairCoverage*> cells; // city * categories + category; none: not walked
    bool anyExtra = false;
    bool anySplit = false;
    bool anyEmpty = false;
    bool anyCappedEverywhere = false;
};
CoverageGrid CoverageGridOf(const CoverageAccount& coverage);
// The prefecture a city's name starts with ("東京都" of "東京都千代田区"); empty when none.
std::string_view PrefectureOf(std::string_view city);
// One cell of the table (an empty one for a pair not walked), and the whole table.
void AppendCoverageCell(std::string& page, const PairCoverage* pair);
void AppendCoverageTable(std::string& page, const CoverageGrid& grid);

// The sections, in the order the page shows them.
void AppendAccount(std::string& page, const RunAccount& account);
void AppendCoverage(std::string& page, const RunAccount& account);
void AppendHistory(std::string& page, const ReportInput& input);
void AppendPlot(std::string& page, const ReportInput& input);

} // namespace lumio::report
