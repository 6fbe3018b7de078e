// The search parameter text of one (city, category) pair.
#pragma once

#include <string>
#include <string_view>

namespace lumio {

// "&filter=paypay" when `payPayOnly`, then the sort key of `sortIndex`
// (0 "&sort=default", 1 "&sort=-rating", 2 "&sort=-review", 3 "&sort=geo", else "&sort=default").
std::string FilterSortSuffix(bool payPayOnly, int sortIndex);

// "&query=" + FormEncode(cityText + " " + categoryText) + suffix; the texts are UTF-8, as
// the service takes them.
std::string SearchParameterText(std::string_view cityText, std::string_view categoryText, std::string_view suffix);

} // namespace lumio
