// UTF-8 checks for page text.
#include "engine/contacts/utf8text.h"

namespace lumio::contacts {
namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length a lead byte announces, with the allowed range of the byte after it
// (which is what rules out overlong forms, surrogates and values past U+10FFFF).
struct LeadRule {
    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
};

LeadRule RuleFor(unsigned char lead)
{
    if (lead < 0x80)
        return {1};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    return {};
}

// True when `text` is a proper beginning of a valid character that runs past its end.
bool IsCutCharacter(std::string_view text)
{
    const LeadRule rule = RuleFor(static_cast<unsigned char>(text[0]));
    if (rule.length <= text.size())
        return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (i == 1 ? (byte < rule.secondMin || byte > rule.secondMax) : !IsContinuation(byte))
            return false;
    }
    return true;
}

} // namespace

std::size_t Utf8CharLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const LeadRule rule = RuleFor(static_cast<unsigned char>(text[0]));
    if (rule.length == 0 || rule.length > text.size())
        return 0;
    for (std::size_t i = 1; i < rule.length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (i == 1 ? (byte < rule.secondMin || byte > rule.secondMax) : !IsContinuation(byte))
            return 0;
    }
    return rule.length;
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool IsValidUtf8ButTail(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text.substr(i));
        if (length == 0)
            return IsCutCharacter(text.substr(i));
        i += length;
    }
    return true;
}

std::string RepairUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text.substr(i));
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end])))
        --end;
    return text.substr(0, end);
}

} // namespace lumio::contacts
