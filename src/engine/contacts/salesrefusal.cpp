// The refusal reader: sales and refusal words near each other in one sentence of the page's
// text, after the width is folded.
#include "engine/contacts/salesrefusal.h"

#include "common/widthfold.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace lumio::contacts {
namespace {

using Words = std::initializer_list<std::u32string_view>;

constexpr Words kSalesWords{U"営業", U"セールス", U"勧誘", U"売り込み", U"売込",
                            U"広告", U"宣伝",     U"業者", U"営利目的"};
// 営業 as the shop's opening (営業時間, 3営業日, 営業中, 本日の営業) or its own office.
constexpr std::u32string_view kEigyo = U"営業";
constexpr Words kNotSalesAfterEigyo{
    U"時間", U"日",   U"中",   U"案内", U"所",   U"部",   U"課",   U"再開", U"開始", U"終了",     U"形態",      U"許可",
    U"予定", U"状況", U"期間", U"時",   U"致",   U"いた", U"して", U"しま", U"する", U"担当",     U"品目",      U"内容",
    U"拠点", U"停止", U"休止", U"自粛", U"短縮", U"成績", U"利益", U"年数", U"車",   U"について", U"カレンダー"};
constexpr Words kNotSalesBeforeEigyo{U"本日の", U"通常",   U"臨時",   U"時短",   U"深夜",       U"終日",
                                     U"短縮",   U"平常",   U"の通常", U"夜間",   U"年末年始の", U"祝日の",
                                     U"土日の", U"平日の", U"今月の", U"当日の", U"休日",       U"元旦"};

// 「ご遠慮なく」 and 「お気軽に」 are welcomes: neither is here.
constexpr Words kRefusalWords{U"お断り",
                              U"お断わり",
                              U"御断り",
                              U"ご遠慮ください",
                              U"ご遠慮下さい",
                              U"ご遠慮願",
                              U"ご遠慮いただ",
                              U"ご遠慮頂",
                              U"お控えください",
                              U"お控え下さい",
                              U"お控え願",
                              U"お控えいただ",
                              U"受け付けておりません",
                              U"受付けておりません",
                              U"受け付けていません",
                              U"受付しておりません",
                              U"お受けしておりません",
                              U"お受けできません",
                              U"対応しておりません",
                              U"いたしかねます",
                              U"致しかねます",
                              U"禁止",
                              U"禁じ",
                              U"おやめください",
                              U"お止めください"};
// 禁止 of copying the page or of parking is no answer to sales (「無断転載禁止」 in a footer).
constexpr std::u32string_view kForbidden = U"禁止";
constexpr Words kNotRefusalBeforeForbidden{U"転載", U"複製", U"複写", U"転用", U"駐車", U"喫煙"};

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v' || c == 0xA0 || c == 0x3000;
}

bool IsSentenceEnd(char32_t c)
{
    return c == U'。' || c == U'!' || c == U'?';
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

bool StartsWithAny(std::u32string_view text, Words words)
{
    return std::any_of(words.begin(), words.end(), [&](std::u32string_view word) { return text.starts_with(word); });
}

bool EndsWithAny(std::u32string_view text, Words words)
{
    return std::any_of(words.begin(), words.end(), [&](std::u32string_view word) { return text.ends_with(word); });
}

// Whether the word found at [start, end) of `text` is no sales or no refusal word here.
bool IsExcluded(std::u32string_view text, std::u32string_view word, std::size_t start, std::size_t end)
{
    if (word == kEigyo)
        return StartsWithAny(text.substr(end), kNotSalesAfterEigyo)
            || EndsWithAny(text.substr(0, start), kNotSalesBeforeEigyo);
    if (word == kForbidden)
        return EndsWithAny(text.substr(0, start), kNotRefusalBeforeForbidden);
    return false;
}

struct Places {
    std::vector<std::size_t> starts;
    std::vector<std::size_t> ends;
};

Places Find(std::u32string_view text, Words words)
{
    Places places;
    for (const std::u32string_view word : words) {
        for (std::size_t at = text.find(word); at != std::u32string::npos; at = text.find(word, at + 1)) {
            if (IsExcluded(text, word, at, at + word.size()))
                continue;
            places.starts.push_back(at);
            places.ends.push_back(at + word.size());
        }
    }
    std::sort(places.starts.begin(), places.starts.end());
    std::sort(places.ends.begin(), places.ends.end());
    return places;
}

// sentenceEnds[k]: how many sentence ends stand before position k.
std::vector<std::size_t> SentenceEndsBefore(std::u32string_view text)
{
    std::vector<std::size_t> counts(text.size() + 1, 0);
    for (std::size_t k = 0; k < text.size(); ++k)
        counts[k + 1] = counts[k] + (IsSentenceEnd(text[k]) ? 1 : 0);
    return counts;
}

} // namespace

bool HasSalesRefusal(std::string_view visibleText)
{
    const std::u32string text = CodePoints(FoldWidth(visibleText));
    const Places sales = Find(text, kSalesWords);
    if (sales.starts.empty())
        return false;
    const Places refusals = Find(text, kRefusalWords);
    if (refusals.starts.empty())
        return false;
    const std::vector<std::size_t> endsBefore = SentenceEndsBefore(text);
    // Only the nearest refusal word on either side can be close enough, in the same sentence.
    const auto oneRequest = [&](std::size_t from, std::size_t to) {
        return to - from <= kSalesRefusalReach && endsBefore[to] == endsBefore[from];
    };
    // A refusal word starting after the end of a sales word…
    for (const std::size_t end : sales.ends) {
        const auto after = std::lower_bound(refusals.starts.begin(), refusals.starts.end(), end);
        if (after != refusals.starts.end() && oneRequest(end, *after))
            return true;
    }
    // …or ending before the start of one.
    for (const std::size_t start : sales.starts) {
        const auto before = std::upper_bound(refusals.ends.begin(), refusals.ends.end(), start);
        if (before != refusals.ends.begin() && oneRequest(*std::prev(before), start))
            return true;
    }
    return false;
}

} // namespace lumio::contacts
