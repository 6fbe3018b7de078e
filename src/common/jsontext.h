// A text as a JSON string: the account of a run and the runner's JSON progress lines.
#pragma once

#include <string>
#include <string_view>

namespace lumio {

// `utf8` in double quotes, with quote, backslash and control characters escaped.
std::string JsonQuoted(std::string_view utf8);

} // namespace lumio
