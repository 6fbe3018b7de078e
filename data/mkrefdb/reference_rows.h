// The rows of the four reference tables, read from data/ and checked.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumio::mkrefdb {

struct Prefecture {
    long long areaId;
    std::string name;
};

struct City {
    long long areaId;
    long long cityId;
    std::string name;
    std::string lat;
    std::string lon;
};

struct MiddleCategory {
    long long groupId;
    long long middleId;
    std::string name;
};

struct SmallCategory {
    long long groupId;
    long long middleId;
    long long smallId;
    std::string name;
};

struct ReferenceRows {
    std::vector<Prefecture> prefectures;
    std::vector<City> cities;
    std::vector<MiddleCategory> middles;
    std::vector<SmallCategory> smalls;
};

// Reads prefectures.tsv, municipalities.tsv, categories_middle.tsv and
// categories_small.tsv from `dataDir`. Throws std::runtime_error naming the file
// and line of the first row that breaks a rule the program relies on.
ReferenceRows LoadReferenceRows(const std::filesystem::path& dataDir);

} // namespace lumio::mkrefdb
