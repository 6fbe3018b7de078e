// What a place history holds, as text, for telling two histories apart: the tests choose
// the rows (a query for each table) and leave out what depends on the clock or the names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumio::test {

struct HistoryQuery {
    std::string sql;
    int columns = 0; // how many of its columns the dump shows, from the first
};

// ", c1, ..., c22": the place's values, in the places and run_places tables.
std::string HistoryValueColumns();
// Every place with its counts and values, by place id.
HistoryQuery HistoryPlaces();

// The rows of each query over the history `file`, one line a row, each field followed by
// "|"; NULL is written NULL, apart from an empty text.
std::string DumpHistory(const std::filesystem::path& file, const std::vector<HistoryQuery>& queries);

} // namespace lumio::test
