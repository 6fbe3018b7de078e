// The identity of a place: the "gid" of its page URL, whatever host the URL was written with.
#pragma once

#include <string>
#include <string_view>

namespace lumio {

// The value of the "gid" parameter of `pageUrl` as the URL holds it; the whole URL when
// it has none (a file not written by this program).
std::string PlaceIdOfPageUrl(std::string_view pageUrl);

} // namespace lumio
