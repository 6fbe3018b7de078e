#include "common/jsontext.h"

#include <cstdio>

namespace lumio {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

unsigned char At(std::string_view text, std::size_t k)
{
    return static_cast<unsigned char>(text[k]);
}

// The length of the well-formed sequence at `k` (1 to 4), or 0 when it is ill-formed;
// `valid` then says how many of its bytes form the longest valid start (at least 1).
std::size_t SequenceAt(std::string_view text, std::size_t k, std::size_t& valid)
{
    const unsigned char lead = At(text, k);
    valid = 1;
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The second byte's range narrows for overlong forms, surrogates and past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t n = 1; n < length; ++n) {
        if (k + n >= text.size())
            return 0;
        const unsigned char next = At(text, k + n);
        if (next < (n == 1 ? low : 0x80) || next > (n == 1 ? high : 0xBF))
            return 0;
        valid = n + 1;
    }
    return length;
}

} // namespace

std::string JsonQuoted(std::string_view utf8)
{
    std::string quoted = "\"";
    for (std::size_t k = 0; k < utf8.size();) {
        std::size_t valid = 1;
        const std::size_t length = SequenceAt(utf8, k, valid);
        if (length == 0) {
            quoted += kReplacement;
            k += valid;
            continue;
        }
        const char c = utf8[k];
        if (length > 1) {
            quoted.append(utf8.substr(k, length));
        } else if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            quoted += escape;
        } else {
            quoted += c;
        }
        k += length;
    }
    return quoted + "\"";
}

} // namespace lumio
