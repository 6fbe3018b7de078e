// The ホームページ cell of a harvest row as the contact pass reads it: the address to visit,
// the cell as the output repeats it, and the shops decided without a request.
#pragma once

#include "engine/output/contactoutput.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumio {

// The address of a shop's site as its ホームページ cell holds it: the harvest writes the
// service's text, whose slashes are escaped ("https:\/\/shop.jp\/"); blanks around are dropped,
// and so is a user name or password ("user:secret@"), which is never sent.
std::string SiteUrlOfHomePage(std::string_view homePage);

// The cell without the user-info part of its address ("http://user:secret@shop.jp/" gives
// "http://shop.jp/"); every other byte as it was, the escaped form too.
std::string HomePageWithoutUserInfo(std::string_view homePage);

// The state of a shop without a site to visit, or none: no ホームページ, not http(s), or
// a portal or SNS page (whose profile goes to SNS). Asks nothing of the network.
std::optional<ContactRow> SiteNotVisited(const std::string& homePage, bool allowPrivateSites);

} // namespace lumio
