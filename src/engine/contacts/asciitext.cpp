/*
 * ASCII-only case folding and hex digit reading. AsciiLower changes only A-Z, so UTF-8 bytes pass
 * through unchanged.
 */
#include "engine/contacts/asciitext.h"

namespace lumio::contacts {

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // For example, 'b' and 'B' both give 11.
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace lumio::contacts
