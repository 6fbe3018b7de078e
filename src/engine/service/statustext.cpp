/*
 * Formats the progress line; for example, status 検索 with 3 and 40 gives "検索 : 3/40件 取得中".
 */
#include "engine/service/statustext.h"

namespace lumio {

std::string ComposeStatusText(std::string_view sStatus, int shopNo, int shopMax)
{
    std::string text(sStatus);
    text += " : ";
    text += std::to_string(shopNo);
    text += '/';
    text += std::to_string(shopMax);
    text += "件 取得中";
    return text;
}

} // namespace lumio
