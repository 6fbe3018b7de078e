#include "engine/service/valuecut.h"

#include "common/textops.h"

namespace lumio {

std::string RemoveMarkers(std::string_view text, std::initializer_list<std::string_view> markers)
{
    std::string value(text);
    for (std::string_view marker : markers)
        value = ReplaceAllNoCase(value, marker, "");
    return value;
}

std::string CutValue(std::string_view token, std::initializer_list<std::string_view> markers)
{
    return TrimText(RemoveMarkers(TrimText(token), markers));
}

bool TextAfterFirstColon(std::string_view text, std::string& after)
{
    // A colon is never a trail byte of code page 932, so the first byte found is a real colon.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    after.assign(text.substr(colon + 1));
    return true;
}

} // namespace lumio
