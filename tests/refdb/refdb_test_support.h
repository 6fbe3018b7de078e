// Helpers shared by the reference database tests.
#pragma once

#include "refdb/refdb.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lumio::test {

std::filesystem::path ShippedDb();
// The fixture folder, or an empty path when it is not there.
std::filesystem::path FixtureDir();

// Code page 932 results back to UTF-8, so expectations can be written as plain text.
std::vector<std::string> Utf8(const std::vector<std::string>& cp932);
std::string Utf8(std::string_view cp932);
std::string Ansi(std::string_view utf8);

// One city row as "AreaID,CityID,AreaName,CityName,CityLat,CityLon" in UTF-8.
std::string Describe(const CityRow& row);
std::vector<std::string> Describe(const std::vector<CityRow>& rows);
// One category row as "Ctgr_M_ID,Ctgr_M_Name,Ctgr_S_ID,Ctgr_S_Name" in UTF-8.
std::vector<std::string> Describe(const std::vector<CategoryRow>& rows);

// A fresh empty folder under the test temporary directory.
std::filesystem::path FreshDir(std::string_view name);
std::string ReadWhole(const std::filesystem::path& path);

} // namespace lumio::test
