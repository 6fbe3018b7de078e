// Cutting a reply into lines on any bytes: no line holds CR or LF, and joining the lines
// again with the line ends that were cut gives back the whole text.
#include "common/textops.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const lumio::LineList lines = lumio::SplitLines(text);

    std::size_t at = 0;
    for (const auto& line : lines) {
        FUZZ_CHECK(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
        FUZZ_CHECK(text.substr(at, line.size()) == line);
        at += line.size();
        // Every line but a last one is followed by exactly one line end: CR LF, CR or LF.
        FUZZ_CHECK(at == text.size() || text[at] == '\r' || text[at] == '\n');
        if (at < text.size() && text[at] == '\r') {
            ++at;
            if (at < text.size() && text[at] == '\n')
                ++at;
        } else if (at < text.size() && text[at] == '\n') {
            ++at;
        }
    }
    FUZZ_CHECK(at == text.size());
    if (text.empty())
        FUZZ_CHECK(lines.empty());
    return 0;
}
