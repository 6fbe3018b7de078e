// The report page's plot: north up, distances true in every direction, a colour a category.
#include "engine/report/reportpage.h"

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

ReportPlace Named(double latitude, double longitude, int category, const char* name, const char* address,
                  PlaceMark mark, const char* ownCategory = "")
{
    ReportPlace place(latitude, longitude, category);
    place.name = name;
    place.address = address;
    place.ownCategory = ownCategory;
    place.mark = mark;
    return place;
}

// Each place has a hover title (a browser's tooltip, no script); new, changed and no
// longer listed places are marked and counted in a legend; the places no longer listed
// are drawn hollow at their last position (which the plot reaches) and not counted as
// the file's places.
TEST(ReportPage, PlotTitlesAndMarksEachPlace)
{
    ReportInput input;
    input.categories = {"ラーメン"};
    input.places = {
        Named(35.0, 139.0, 0, "麺処<一>", "東京都千代田区1-1", PlaceMark::New),
        Named(35.01, 139.0, 0, "中華そば", "東京都港区2-2", PlaceMark::Changed),
        Named(35.02, 139.0, -1, "喫茶", "", PlaceMark::None, "カフェ"),
        Named(35.02, 139.0, 0, "", "", PlaceMark::None),
        Named(35.5, 139.5, -1, "閉店した店", "東京都新宿区9", PlaceMark::NotListed, "居酒屋"),
    };
    const std::string page = ReportPageHtml(input);
    const std::pair<std::string, std::string> rows[] = {
        {"class=\"new\"><title>麺処&lt;一&gt;\nラーメン\n東京都千代田区1-1\n新規</title></circle>", "new, escaped"},
        {"class=\"chg\"><title>中華そば\nラーメン\n東京都港区2-2\n変更</title></circle>", "changed"},
        {"\"><title>喫茶\nカフェ</title></circle>", "unknown search: the place's own category, no empty line"},
        {"\"><title>ラーメン</title></circle>", "only what is known"},
        {"<g class=\"gone\">\n<circle ", "no longer listed: a group of its own"},
        {"class=\"gone\"><title>閉店した店\n居酒屋\n東京都新宿区9\n未掲載（最後に確認した位置）</title>",
         "no longer listed"},
        {"新規 1 件</li>", "legend: new"},
        {"変更 1 件</li>", "legend: changed"},
        {"未掲載（最後に確認した位置） 1 件</li>", "legend: no longer listed"},
        {"<p class=\"note\">4 件の店舗を", "the file's places only"},
        {"ラーメン 3 件</li>", "category count without the place no longer listed"},
        {"カテゴリ不明 1 件</li>", "unknown count without the place no longer listed"},
    };
    for (const auto& [piece, what] : rows)
        EXPECT_NE(page.find(piece), std::string::npos) << what << ": " << piece;
    // Every circle of the plot has its title.
    const std::size_t plot = page.find("<svg class=\"plot\"");
    ASSERT_NE(plot, std::string::npos);
    const std::string svg = page.substr(plot, page.find("</svg>", plot) - plot);
    std::size_t circles = 0;
    for (std::size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) {
        ++circles;
        EXPECT_EQ(svg.substr(svg.find('>', at) + 1, 7), "<title>") << svg.substr(at, 80);
    }
    EXPECT_EQ(circles, 5u);
    // The place no longer listed, far to the north-east, is inside the plot.
    std::smatch size;
    ASSERT_TRUE(std::regex_search(page, size, std::regex(R"re(class="plot" viewBox="0 0 ([0-9.]+) ([0-9.]+)")re")));
    std::smatch gone;
    ASSERT_TRUE(
        std::regex_search(page, gone, std::regex(R"re(<g class="gone">\n<circle cx="([0-9.]+)" cy="([0-9.]+)")re")));
    EXPECT_LE(std::stod(gone[1]), std::stod(size[1]));
    EXPECT_GT(std::stod(gone[1]), std::stod(size[1]) * 0.8);
    EXPECT_LT(std::stod(gone[2]), std::stod(size[2]) * 0.2);
}

// The scale bar is as long on the plot as its distance: measured against two places a
// known distance apart (0.1 degree of latitude, 11.12 km).
TEST(ReportPage, PlotScaleBarMatchesTheDistances)
{
    struct Case {
        double span; // degrees of latitude the places cover
        const char* unit;
    };
    for (const Case& c : {Case{1.0, " km"}, Case{0.004, " m"}, Case{0.2, " km"}}) {
        ReportInput input;
        input.categories = {"カフェ"};
        input.places = {{35.0, 139.0, 0}, {35.0 + c.span, 139.0, 0}};
        const std::string page = ReportPageHtml(input);
        const std::regex circle(R"re(<circle cx="[0-9.]+" cy="([0-9.]+)")re");
        std::vector<double> ys;
        for (auto it = std::sregex_iterator(page.begin(), page.end(), circle); it != std::sregex_iterator(); ++it)
            ys.push_back(std::stod((*it)[1]));
        ASSERT_EQ(ys.size(), 2u);
        const double unitsPerKilometre = std::abs(ys[0] - ys[1]) / (c.span * 6371.0 * 3.14159265358979 / 180);
        std::smatch bar;
        ASSERT_TRUE(std::regex_search(
            page, bar,
            std::regex(
                R"re(<g class="scale"><path d="M([0-9.]+) [0-9.]+V[0-9.]+H([0-9.]+)V[0-9.]+"/><text [^>]*>([0-9]+)( k?m)</text>)re")))
            << c.span;
        EXPECT_EQ(bar[4].str(), c.unit) << c.span;
        const double shown = std::stod(bar[3]) / (bar[4] == " m" ? 1000.0 : 1.0);
        const double drawn = (std::stod(bar[2]) - std::stod(bar[1])) / unitsPerKilometre;
        EXPECT_NEAR(drawn, shown, shown * 0.02) << c.span;
        // A round figure: 1, 2 or 5 times a power of ten.
        const std::string digits = bar[3];
        EXPECT_TRUE(digits.find_first_not_of('0', 1) == std::string::npos
                    && std::string("125").find(digits[0]) != std::string::npos)
            << digits;
    }
}

} // namespace
} // namespace lumio
