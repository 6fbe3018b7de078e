// The run's report page: one self-contained HTML page in Japanese (inline CSS and SVG, no
// script, nothing fetched from elsewhere) beside the output as "<name>_レポート.html":
// the account, the coverage table (cities down, categories across), what the history
// found, and a plot of the places by their coordinates coloured by the searched category.
#pragma once

#include "engine/account/runaccount.h"
#include "engine/history/differencemarks.h"
#include "engine/history/placehistory.h"
#include "engine/model/besidenames.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumio {

// What the history found of a place, marked on the plot.
enum class PlaceMark {
    None,
    New,       // first listed by this run
    Changed,   // its values changed since the previous complete run
    NotListed, // the previous complete run listed it and this one did not
};

// A place for the plot: one row of the output file, or a place no longer listed at its
// last known position.
struct ReportPlace {
    ReportPlace() = default;
    ReportPlace(double latitudeIn, double longitudeIn, int categoryIn)
        : latitude(latitudeIn), longitude(longitudeIn), category(categoryIn)
    {
    }

    double latitude = 0;
    double longitude = 0;
    int category = -1; // index into ReportInput::categories; -1 when not known
    // For the place's hover title (UTF-8, as a spreadsheet shows the cells); the category
    // the service gives, shown when the searched one is not known.
    std::string name;
    std::string address;
    std::string ownCategory;
    PlaceMark mark = PlaceMark::None;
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
    std::vector<ReportPlace> places;     // every row of the file, then the places no longer listed
    // The first rows of each difference (code page 932, as the files hold them), and the
    // difference files' names beside the page (links); empty without a predecessor.
    std::vector<PlaceRow> addedSample;
    std::vector<ChangedPlace> changedSample;
    std::vector<NotListedPlace> notListedSample;
};

// The page (UTF-8).
std::string ReportPageHtml(const ReportInput& input);

} // namespace lumio
