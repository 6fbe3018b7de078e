// The refusal reader: sales and refusal words near each other in the page's text.
#include "engine/contacts/salesrefusal.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

namespace lumio::contacts {
namespace {

// 営業 alone is no sales word (営業時間, 営業日), and ご遠慮 alone no refusal (ご遠慮なく).
constexpr std::array<std::u32string_view, 8> kSalesWords{U"営業電話",     U"営業メール", U"営業目的", U"営業のお電話",
                                                         U"営業のご連絡", U"セールス",   U"売り込み", U"勧誘"};
constexpr std::array<std::u32string_view, 5> kRefusalWords{U"お断り", U"ご遠慮ください", U"ご遠慮願", U"禁止",
                                                           U"お控えください"};

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v' || c == 0xA0 || c == 0x3000;
}

// One code point from UTF-8 at pos; a byte that starts no valid sequence is one U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    }
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        value = (value << 6) | (next & 0x3F);
    }
    pos += length;
    return value;
}

// The text as code points with each run of white space made one blank.
std::u32string CodePoints(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = NextCodePoint(text, pos);
        if (!IsSpace(c))
            out += c;
        else if (out.empty() || out.back() != U' ')
            out += U' ';
    }
    return out;
}

struct Places {
    std::vector<std::size_t> starts;
    std::vector<std::size_t> ends;
};

template <std::size_t N>
Places Find(const std::u32string& text, const std::array<std::u32string_view, N>& words)
{
    Places places;
    for (const std::u32string_view word : words) {
        for (std::size_t at = text.find(word); at != std::u32string::npos; at = text.find(word, at + 1)) {
            places.starts.push_back(at);
            places.ends.push_back(at + word.size());
        }
    }
    std::sort(places.starts.begin(), places.starts.end());
    std::sort(places.ends.begin(), places.ends.end());
    return places;
}

} // namespace

bool HasSalesRefusal(std::string_view visibleText)
{
    const std::u32string text = CodePoints(visibleText);
    const Places sales = Find(text, kSalesWords);
    if (sales.starts.empty())
        return false;
    const Places refusals = Find(text, kRefusalWords);
    // A refusal word starting at most kSalesRefusalReach after the end of a sales word…
    for (const std::size_t end : sales.ends) {
        const auto after = std::lower_bound(refusals.starts.begin(), refusals.starts.end(), end);
        if (after != refusals.starts.end() && *after - end <= kSalesRefusalReach)
            return true;
    }
    // …or ending at most kSalesRefusalReach before the start of one.
    for (const std::size_t start : sales.starts) {
        const auto before = std::upper_bound(refusals.ends.begin(), refusals.ends.end(), start);
        if (before != refusals.ends.begin() && start - *std::prev(before) <= kSalesRefusalReach)
            return true;
    }
    return false;
}

} // namespace lumio::contacts
