// The places of the sample map service, read from places.tsv and postal.tsv (UTF-8,
// tab-separated, one header line; see README.md beside them).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace lumio::sample {

struct SamplePlace {
    int id = 0;
    std::string gid;
    std::string area;                    // prefecture and city, as the program's search text names it
    std::vector<std::string> categories; // the search words it is listed under
    std::string genre;                   // the category the listing shows first
    std::vector<std::string> subs;       // further categories of the listing
    std::string name, address, tel, station, catchCopy, description;
    std::string hours; // lines separated by "|"
    std::string holiday, lunchBudget, dinnerBudget;
    std::string site, instagram, facebook;
    std::vector<std::string> features;
    std::string star, review, lat, lon;
    bool payPay = false;
};

struct SampleData {
    std::vector<SamplePlace> places;
    std::map<std::string, std::string> zipOfTown; // "東京都中央区銀座" -> "104-0061"
};

// Reads places.tsv and postal.tsv of `folder`; throws std::runtime_error naming the
// file and line of a malformed row.
SampleData LoadSampleData(const std::filesystem::path& folder);

// The places listed for the search text "<area> <category>".
std::vector<const SamplePlace*> PlacesFor(const SampleData& data, const std::string& searchText);

// The place of `gid`, or nullptr.
const SamplePlace* PlaceOf(const SampleData& data, const std::string& gid);

// The value of `key` in a form-encoded query ("a=1&query=x+y"), decoded; empty when absent.
std::string QueryValue(const std::string& query, const std::string& key);

} // namespace lumio::sample
