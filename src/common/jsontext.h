// A text as a JSON string: the account of a run and the runner's JSON progress lines.
#pragma once

#include <string>
#include <string_view>

namespace lumio {

// `utf8` in double quotes, with quote, backslash and control characters escaped. JSON
// must be UTF-8, and a file name may hold any bytes (a code page 932 name, a stray
// "\xff"): each ill-formed sequence becomes one U+FFFD, as the Unicode standard
// recommends (its longest valid start, or else one byte, is replaced).
std::string JsonQuoted(std::string_view utf8);

} // namespace lumio
