// --list-prefectures, --list-cities and --list-categories: the names the selection
// options take, UTF-8 on stdout, one a line.
#pragma once

#include "refdb/refdb.h"

#include <ostream>
#include <string>

namespace lumio {

void ListPrefectures(RefDatabase& database, std::ostream& out);
// Throws RunnerConfigError for an unknown prefecture.
void ListCities(const std::string& prefecture, RefDatabase& database, std::ostream& out);
// The category tree in node order: middle categories, their small ones indented.
void ListCategories(RefDatabase& database, std::ostream& out);

} // namespace lumio
