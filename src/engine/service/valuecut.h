// The cleaning steps shared by the reply readers.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace lumio {

// Removes every occurrence of each marker (letters regardless of case), in order.
std::string RemoveMarkers(std::string_view text, std::initializer_list<std::string_view> markers);

// Trims, removes the markers in order, trims again.
std::string CutValue(std::string_view token, std::initializer_list<std::string_view> markers);

// The bytes after the first colon of `text`; false when it has none.
bool TextAfterFirstColon(std::string_view text, std::string& after);

} // namespace lumio
