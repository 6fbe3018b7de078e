/*
 * Builds one (city, category) pair's search parameters: a filter and sort suffix, then the
 * form-encoded query text with that suffix appended.
 */
#include "engine/service/searchparams.h"

#include "common/codepage.h"

namespace lumio {

std::string FilterSortSuffix(bool payPayOnly, int sortIndex)
{
    // Every sortIndex, unknown ones included, appends exactly one sort key after the optional
    // filter.
    std::string suffix = payPayOnly ? "&filter=paypay" : "";
    switch (sortIndex) {
    case 1:
        suffix += "&sort=-rating";
        break;
    case 2:
        suffix += "&sort=-review";
        break;
    case 3:
        suffix += "&sort=geo";
        break;
    default:
        suffix += "&sort=default";
        break;
    }
    return suffix;
}

std::string SearchParameterText(std::string_view cityText, std::string_view categoryText, std::string_view suffix)
{
    std::string searchText(cityText);
    // One space joins city and category before encoding, so they travel as a single query value.
    searchText += ' ';
    searchText += categoryText;
    std::string params = "&query=";
    params += FormEncode(searchText);
    params += suffix;
    return params;
}

} // namespace lumio
