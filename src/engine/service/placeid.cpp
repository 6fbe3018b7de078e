/*
 * Walks the &-separated parameters after the first "?", and the first one that starts with "gid="
 * gives its value: "/place?x=1&gid=ab" gives "ab". Without a query or a gid parameter, the whole
 * URL comes back unchanged.
 */
#include "engine/service/placeid.h"

namespace lumio {

std::string PlaceIdOfPageUrl(std::string_view pageUrl)
{
    const std::size_t query = pageUrl.find('?');
    if (query == std::string_view::npos)
        return std::string(pageUrl);
    std::string_view rest = pageUrl.substr(query + 1);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view parameter = rest.substr(0, amp);
        if (parameter.substr(0, 4) == "gid=")
            return std::string(parameter.substr(4));
        if (amp == std::string_view::npos)
            break;
        rest.remove_prefix(amp + 1);
    }
    return std::string(pageUrl);
}

} // namespace lumio
