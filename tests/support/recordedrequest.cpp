#include "recordedrequest.h"

#include <algorithm>

namespace lumio::test {
namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

std::optional<std::string> RecordedRequest::Header(std::string_view name) const
{
    for (const auto& [headerName, value] : headers) {
        if (SameNameIgnoringCase(headerName, name))
            return value;
    }
    return std::nullopt;
}

std::vector<std::string> RecordedRequest::HeaderLines() const
{
    std::vector<std::string> lines;
    lines.reserve(headers.size());
    for (const auto& [name, value] : headers)
        lines.push_back(name + ": " + value);
    return lines;
}

} // namespace lumio::test
