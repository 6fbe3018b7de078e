#include "refdb_test_support.h"

#include "common/codepage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace lumio::test {

std::filesystem::path ShippedDb()
{
    return LUMIO_SHIPPED_REFDB;
}

std::filesystem::path FixtureDir()
{
    return LUMIO_REFDB_FIXTURE_DIR;
}

std::vector<std::string> Utf8(const std::vector<std::string>& cp932)
{
    std::vector<std::string> texts;
    for (const auto& text : cp932)
        texts.push_back(ToUTF8(text));
    return texts;
}

std::string Utf8(std::string_view cp932)
{
    return ToUTF8(cp932);
}

std::string Ansi(std::string_view utf8)
{
    return Utf8ToCp932(utf8);
}

std::string Describe(const CityRow& row)
{
    return ToUTF8(row.AreaID + "," + row.CityID + "," + row.AreaName + "," + row.CityName + "," + row.CityLat + ","
                  + row.CityLon);
}

std::vector<std::string> Describe(const std::vector<CityRow>& rows)
{
    std::vector<std::string> texts;
    for (const auto& row : rows)
        texts.push_back(Describe(row));
    return texts;
}

std::vector<std::string> Describe(const std::vector<CategoryRow>& rows)
{
    std::vector<std::string> texts;
    for (const auto& row : rows)
        texts.push_back(ToUTF8(row.Ctgr_M_ID + "," + row.Ctgr_M_Name + "," + row.Ctgr_S_ID + "," + row.Ctgr_S_Name));
    return texts;
}

std::filesystem::path FreshDir(std::string_view name)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "lumio_refdb"
                              / (std::string(info->test_suite_name()) + "." + info->name());
    dir /= std::string(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace lumio::test
