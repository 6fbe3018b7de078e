#include "statustext.h"

namespace lumio {

std::string ComposeStatusText(std::string_view sStatus, int shopNo, int shopMax)
{
    std::string text(sStatus);
    text += " : ";
    text += std::to_string(shopNo);
    text += '/';
    text += std::to_string(shopMax);
    text += "\x8C\x8F \x8E\xE6\x93\xBE\x92\x86"; // 件 取得中
    return text;
}

} // namespace lumio
