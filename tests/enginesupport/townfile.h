// A town file of made-up municipalities for tests, written by the program's own builder of
// the town file, so a test's towns and postal codes are those the engine reads.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lumio::test {

struct TownFileCity {
    std::string prefecture;                                  // UTF-8, e.g. 東京都
    std::string city;                                        // UTF-8, e.g. 千代田区
    std::vector<std::string> towns;                          // rows in order (西新宿一丁目, …)
    std::vector<std::pair<std::string, std::string>> postal; // (town, 7 digits)
};

// Writes `cities` (their prefectures named as the program lists them) as the town file `file`.
void WriteTownFile(const std::filesystem::path& file, const std::vector<TownFileCity>& cities);

} // namespace lumio::test
