// ReplaceAllNoCase with random texts and patterns, checked against a plain reference walk
// over the code page 932 character boundaries.
#include "common/textops.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Upper-cases a-z that start a character; trail bytes keep their values.
std::string UpperKeepingPositions(std::string_view text)
{
    std::string upper(text);
    for (std::size_t i = 0; i < upper.size();) {
        const auto byte = static_cast<unsigned char>(upper[i]);
        if (lumio::IsLeadByte(byte) && i + 1 < upper.size()) {
            i += 2;
            continue;
        }
        if (byte >= 'a' && byte <= 'z')
            upper[i] = static_cast<char>(byte - 'a' + 'A');
        ++i;
    }
    return upper;
}

std::string ReferenceReplace(std::string_view text, std::string_view pattern, std::string_view replacement)
{
    if (text.empty() || pattern.empty())
        return std::string(text);
    const std::string upperText = UpperKeepingPositions(text);
    const std::string upperPattern = UpperKeepingPositions(pattern);
    std::string result;
    std::size_t start = 0; // the scan's rest begins here; its characters are walked anew
    std::size_t i = 0;
    while (i < text.size()) {
        if (upperText.compare(i, upperPattern.size(), upperPattern) == 0 && i + upperPattern.size() <= text.size()) {
            result.append(text.substr(start, i - start));
            result.append(replacement);
            i += upperPattern.size();
            start = i;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        i += (lumio::IsLeadByte(byte) && i + 1 < text.size()) ? 2 : 1;
    }
    result.append(text.substr(start));
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // First byte: pattern length (1-8); second: replacement length (0-7); then the rest.
    const std::size_t patternLength = 1 + data[0] % 8;
    const std::size_t replacementLength = data[1] % 8;
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    if (rest.size() < patternLength + replacementLength)
        return 0;
    const std::string_view pattern = rest.substr(0, patternLength);
    const std::string_view replacement = rest.substr(patternLength, replacementLength);
    const std::string_view text = rest.substr(patternLength + replacementLength);

    const std::string actual = lumio::ReplaceAllNoCase(text, pattern, replacement);
    FUZZ_CHECK(actual == ReferenceReplace(text, pattern, replacement));
    return 0;
}
