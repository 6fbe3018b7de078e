// The run's report page: one self-contained HTML page in Japanese (inline CSS and SVG, no
// script, nothing fetched from elsewhere) beside the output as "<name>_レポート.html":
// the account, the coverage table (cities down, categories across), what the history
// found, and a plot of the places by their coordinates coloured by the searched category.
#pragma once

#include "placehistory.h"
#include "runaccount.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumio {

// A place of the output file, for the plot.
struct ReportPlace {
    double latitude = 0;
    double longitude = 0;
    int category = -1; // index into ReportInput::categories; -1 when not known
};

// A city of the walk, with its centre from the area list when it has one.
struct ReportCity {
    std::string name; // UTF-8
    std::optional<double> latitude;
    std::optional<double> longitude;
};

struct ReportInput {
    RunAccount account;                  // the run's account (coverage and history included)
    std::string outputName;              // the output file's name without folder (UTF-8)
    std::string generatedAt;             // "yyyy/mm/dd hh:mm:ss"
    std::vector<std::string> categories; // the searched categories (UTF-8), in walk order
    std::vector<ReportCity> cities;      // the walk's cities, in walk order
    std::vector<ReportPlace> places;     // every row of the file with coordinates
    // The first rows of each difference (code page 932, as the files hold them), and the
    // difference files' names beside the page (links); empty without a predecessor.
    std::vector<PlaceRow> addedSample;
    std::vector<ChangedPlace> changedSample;
    std::vector<NotListedPlace> notListedSample;
};

// How many rows of each difference the page shows.
inline constexpr std::size_t kReportSampleRows = 10;

// "<folder>/<stem>_レポート.html" of `output`.
std::filesystem::path ReportPagePathFor(const std::filesystem::path& output);

// The page (UTF-8).
std::string ReportPageHtml(const ReportInput& input);

} // namespace lumio
