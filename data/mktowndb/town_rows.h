// The rows of the town file: prefectures, municipalities, towns and postal codes, read
// from data/ and checked.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumio::mktowndb {

struct Prefecture {
    long long pid;
    std::string pref;
};

// A municipality the program searches (never a designated city's own row), with the
// names as municipalities.tsv writes them (東京都 / 新宿区, 北海道 / 札幌市中央区).
struct Municipality {
    long long pid;
    long long cid;
    std::string pref;
    std::string city;
};

struct TownRow {
    long long cid;
    std::string town;
    std::string lat; // as the source writes them; empty where it has no point
    std::string lng;
};

struct PostalRow {
    long long cid;
    std::string town;   // empty for the municipality's own code
    std::string postal; // 7 digits
};

// Rows keep the order of their files.
struct TownRows {
    std::vector<Prefecture> prefectures;
    std::vector<Municipality> cities;
    std::vector<TownRow> towns;
    std::vector<PostalRow> postal;
};

// Reads prefectures.tsv and municipalities.tsv from `dataDir` and towns/towns.tsv and
// towns/postal.tsv below it. Throws std::runtime_error naming the file and line of the
// first row that breaks a rule the program relies on.
TownRows LoadTownRows(const std::filesystem::path& dataDir);

} // namespace lumio::mktowndb
