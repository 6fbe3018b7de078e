// The status line shown while a search walks its places.
#pragma once

#include <string>
#include <string_view>

namespace lumio {

// sStatus + " : " + shopNo + "/" + shopMax + "件 取得中", UTF-8 (as sStatus).
std::string ComposeStatusText(std::string_view sStatus, int shopNo, int shopMax);

} // namespace lumio
