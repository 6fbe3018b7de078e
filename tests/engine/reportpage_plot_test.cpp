// The report page's plot: north up, distances true in every direction, a colour a category.
#include "engine/reportpage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace lumio {
namespace {

// North up, and a degree of longitude shorter than one of latitude by cos(latitude), so
// that distances on the plot are true in every direction.
TEST(ReportPage, PlotKeepsNorthUpAndDistancesTrue)
{
    ReportInput input;
    input.categories = {"カフェ"};
    input.places = {{35.0, 139.0, 0}, {36.0, 139.0, 0}, {35.0, 140.0, 0}};
    input.cities = {{"東町", 35.5, 141.0}}; // east of every place: the plot reaches it
    const std::string page = ReportPageHtml(input);

    const std::regex box(R"re(viewBox="0 0 ([0-9.]+) ([0-9.]+)")re");
    std::smatch size;
    ASSERT_TRUE(std::regex_search(page, size, box));
    const std::regex circle(R"re(<circle cx="([0-9.]+)" cy="([0-9.]+)")re");
    std::vector<std::pair<double, double>> at;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), circle); it != std::sregex_iterator(); ++it) {
        at.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
        EXPECT_LE(at.back().first, std::stod(size[1]));
        EXPECT_LE(at.back().second, std::stod(size[2]));
    }
    ASSERT_EQ(at.size(), 3u);
    const auto& [southWest, north, east] = std::tie(at[0], at[1], at[2]);
    EXPECT_LT(north.second, southWest.second);
    EXPECT_NEAR(north.first, southWest.first, 0.1);
    EXPECT_NEAR(east.second, southWest.second, 0.1);
    const double ratio = (east.first - southWest.first) / (southWest.second - north.second);
    EXPECT_NEAR(ratio, std::cos((35.0 + 36.0 + 35.0) / 3 * 3.14159265358979 / 180), 0.01);

    std::smatch label;
    ASSERT_TRUE(std::regex_search(page, label, std::regex(R"re(<text x="([0-9.]+)" y="([0-9.]+)">東町</text>)re")));
    EXPECT_NEAR(std::stod(label[1]) - east.first, east.first - southWest.first, 0.5); // one degree further
    EXPECT_LT(std::stod(label[1]), std::stod(size[1]));
}

// Colours cycle past the palette's end; a place of no known category is grey.
TEST(ReportPage, PlotColoursByCategory)
{
    ReportInput input;
    for (int k = 0; k < 13; ++k)
        input.categories.push_back("カテゴリ" + std::to_string(k));
    input.places = {{35.0, 139.0, 0}, {35.1, 139.1, 12}, {35.2, 139.2, -1}, {35.3, 139.3, 99}, {35.4, 139.4, 3}};
    const std::string page = ReportPageHtml(input);
    const std::pair<std::string, std::string> rows[] = {
        {"<g class=\"k0\">\n<circle cx=\"", "first category"},
        {"<g class=\"kn\">\n<circle cx=\"", "unknown categories"},
        {"<li><span class=\"sw k0\"></span>カテゴリ12 1 件</li>", "the thirteenth takes the first colour"},
        {"<li><span class=\"sw k3\"></span>カテゴリ3 1 件</li>", "legend with count"},
        {"<li><span class=\"sw kn\"></span>カテゴリ不明 2 件</li>", "unknown in the legend"},
        {"<li><span class=\"sw k5\"></span>カテゴリ5 0 件</li>", "a category without places"},
    };
    for (const auto& [piece, what] : rows)
        EXPECT_NE(page.find(piece), std::string::npos) << what << ": " << piece;
    std::size_t groups = 0;
    for (std::size_t at = page.find("<g class=\"k0\">"); at != std::string::npos;
         at = page.find("<g class=\"k0\">", at + 1))
        ++groups;
    EXPECT_EQ(groups, 2u); // categories 0 and 12, each a group of its own
}

} // namespace
} // namespace lumio
