// What the files of the report page share: escaping, number text, the category colours,
// and the sections each file of the page appends.
#pragma once

#include "reportpage.h"

#include <array>
#include <string>
#include <string_view>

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

// The sections, in the order the page shows them.
void AppendAccount(std::string& page, const RunAccount& account);
void AppendCoverage(std::string& page, const CoverageAccount& coverage);
void AppendHistory(std::string& page, const ReportInput& input);
void AppendPlot(std::string& page, const ReportInput& input);

} // namespace lumio::report
