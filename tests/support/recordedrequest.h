// One request as the fake network service received it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumio::test {

struct RecordedRequest {
    std::size_t sequence = 0;   // arrival order over the service's life, from 0
    std::size_t connection = 0; // which TCP connection carried it, from 0
    std::string method;
    std::string target;  // the request target as sent: path and query
    std::string path;    // target up to "?"
    std::string query;   // raw text after "?", empty when none
    std::string version; // e.g. "HTTP/1.1"
    // Header lines in the order received, names spelled as sent, values without the
    // blanks around them.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Value of the first header named `name` (ASCII case ignored), if any.
    std::optional<std::string> Header(std::string_view name) const;
    // The header lines as "Name: value".
    std::vector<std::string> HeaderLines() const;
};

} // namespace lumio::test
