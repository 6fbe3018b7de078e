// The coverage table itself: cities down, grouped under their prefecture so that its name
// stands once, categories across, a total for each row and each column. Names are never
// broken inside; a table wider than the window scrolls sideways with the cities' column
// kept in view.
#include "engine/report/reportpage_p.h"

#include <unordered_map>

namespace lumio::report {
namespace {

// Names in the order they first appear, and where each one is.
struct Axis {
    std::vector<std::string> names;
    std::unordered_map<std::string, std::size_t> index;

    std::size_t Of(const std::string& name)
    {
        const auto [it, added] = index.emplace(name, names.size());
        if (added)
            names.push_back(name);
        return it->second;
    }
};

// The UTF-8 length of the character starting with `lead`.
std::size_t CharacterLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Every listing the pair's searches found: the first reply, the other orders, the towns.
int ListingsOf(const PairCoverage& pair)
{
    return pair.listings + pair.extraListings + pair.townListings;
}

void AppendTotal(std::string& page, int total)
{
    page += "<td class=\"sum\">" + std::to_string(total) + "</td>";
}

} // namespace

std::string_view PrefectureOf(std::string_view city)
{
    if (city.starts_with("北海道"))
        return city.size() > std::string_view("北海道").size() ? city.substr(0, std::string_view("北海道").size())
                                                               : std::string_view();
    // A prefecture's name is two or three characters and 都, 府 or 県.
    std::size_t at = 0;
    for (int character = 0; character < 4 && at < city.size(); ++character) {
        const std::size_t length = CharacterLength(static_cast<unsigned char>(city[at]));
        const std::string_view here = city.substr(at, length);
        at += length;
        const bool ending = here == "県" || (character == 2 && (here == "都" || here == "府"));
        if (character >= 2 && ending)
            return at < city.size() ? city.substr(0, at) : std::string_view();
    }
    return {};
}

CoverageGrid CoverageGridOf(const CoverageAccount& coverage)
{
    CoverageGrid grid;
    Axis cities;
    Axis categories;
    for (const CoveredPair& pair : coverage.pairs) {
        cities.Of(pair.city);
        categories.Of(pair.category);
    }
    grid.cities = cities.names;
    grid.categories = categories.names;
    Axis prefectures;
    for (std::size_t city = 0; city < grid.cities.size(); ++city) {
        const std::string prefecture(PrefectureOf(grid.cities[city]));
        const std::size_t group = prefectures.Of(prefecture);
        if (group == grid.groups.size())
            grid.groups.push_back({prefecture, {}});
        grid.groups[group].cities.push_back(city);
    }
    // A pair ended twice (a continued run) shows its last account.
    grid.cells.assign(grid.cities.size() * grid.categories.size(), nullptr);
    for (const CoveredPair& pair : coverage.pairs) {
        grid.anySplit = grid.anySplit || pair.coverage.split == TownSplit::Split;
        grid.anyExtra = grid.anyExtra || pair.coverage.extraListings > 0;
        grid.cells[cities.index[pair.city] * grid.categories.size() + categories.index[pair.category]] = &pair.coverage;
    }
    for (const PairCoverage* cell : grid.cells) {
        grid.anyEmpty = grid.anyEmpty || cell == nullptr;
        grid.anyCappedEverywhere = grid.anyCappedEverywhere || (cell && cell->cappedInEveryOrder);
    }
    return grid;
}

void AppendCoverageTable(std::string& page, const CoverageGrid& grid)
{
    const std::size_t columns = grid.categories.size();
    page += "<div class=\"scroll\">\n<table class=\"coverage\">\n<thead><tr><th>市区町村</th>";
    for (const std::string& category : grid.categories) {
        page += "<th>";
        AppendEscaped(page, category);
        page += "</th>";
    }
    page += "<th class=\"sum\">計</th></tr></thead>\n<tbody>\n";
    std::vector<int> columnTotals(columns, 0);
    for (const CoverageGrid::Group& group : grid.groups) {
        if (!group.prefecture.empty()) {
            page += "<tr class=\"pref\"><th colspan=\"" + std::to_string(columns + 2) + "\">";
            AppendEscaped(page, group.prefecture);
            page += "</th></tr>\n";
        }
        for (const std::size_t city : group.cities) {
            page += "<tr><th>";
            AppendEscaped(page, std::string_view(grid.cities[city]).substr(group.prefecture.size()));
            page += "</th>";
            int rowTotal = 0;
            for (std::size_t column = 0; column < columns; ++column) {
                const PairCoverage* cell = grid.cells[city * columns + column];
                AppendCoverageCell(page, cell);
                const int listings = cell ? ListingsOf(*cell) : 0;
                rowTotal += listings;
                columnTotals[column] += listings;
            }
            AppendTotal(page, rowTotal);
            page += "</tr>\n";
        }
    }
    page += "</tbody>\n<tfoot><tr><th>計</th>";
    int total = 0;
    for (const int columnTotal : columnTotals) {
        AppendTotal(page, columnTotal);
        total += columnTotal;
    }
    AppendTotal(page, total);
    page += "</tr></tfoot>\n</table>\n</div>\n";
}

} // namespace lumio::report
