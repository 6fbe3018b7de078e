/*
 * Prints the names the selection options accept, read from the reference database. Prefecture and
 * city names pass through TrimText and ToUTF8 and are written one a line.
 */
#include "cli/listings.h"

#include "cli/commandlinejob.h"
#include "common/codepage.h"
#include "common/textops.h"
#include "engine/job/categorynodes.h"

namespace lumio {
namespace {

void PrintNames(const std::vector<std::string>& names, std::ostream& out)
{
    for (const std::string& name : names)
        out << ToUTF8(TrimText(name)) << '\n';
}

} // namespace

void ListPrefectures(RefDatabase& database, std::ostream& out)
{
    PrintNames(database.QueryPrefectures(), out);
}

void ListCities(const std::string& prefecture, RefDatabase& database, std::ostream& out)
{
    // PrefectureAreaIndex turns the typed name into the database's area index; an unknown name
    // throws before anything is printed.
    PrintNames(database.QueryCities(PrefectureAreaIndex(prefecture, database)), out);
}

void ListCategories(RefDatabase& database, std::ostream& out)
{
    // Level-0 nodes print flush left, and every deeper node is indented by two spaces.
    for (const CategoryNode& node : BuildCategoryNodes(database.QueryCategories()))
        out << (node.level == 0 ? "" : "  ") << TrimText(node.text) << '\n';
}

} // namespace lumio
