#include "common/widthfold.h"

#include "common/cp932compose.h"

#include <array>

namespace lumio {
namespace {

// Full-width partners of U+FF61 … U+FF9F (the code page's half-width bytes 0xA1 … 0xDF).
constexpr std::array<char16_t, 0xFF9F - 0xFF61 + 1> kFullWidthKana = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー',
    u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ',
    u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ',
    u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜'};

constexpr char32_t kHalfVoicedMark = 0xFF9E;
constexpr char32_t kHalfSemiVoicedMark = 0xFF9F;
constexpr char32_t kCombiningVoicedMark = 0x3099;
constexpr char32_t kCombiningSemiVoicedMark = 0x309A;

// The character of the three-byte sequence at `at` when it is one of U+3000 … U+FFFF; 0
// otherwise. Only the folded characters matter, and all of them are three bytes long.
char32_t ThreeByteCharAt(std::string_view text, std::size_t at)
{
    if (at + 3 > text.size())
        return 0;
    const auto b0 = static_cast<unsigned char>(text[at]);
    const auto b1 = static_cast<unsigned char>(text[at + 1]);
    const auto b2 = static_cast<unsigned char>(text[at + 2]);
    if (b0 < 0xE3 || b0 > 0xEF || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80 || (b0 == 0xED && b1 > 0x9F))
        return 0;
    return static_cast<char32_t>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
}

void AppendThreeByte(std::string& out, char32_t c)
{
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

} // namespace

char32_t FullWidthKanaOf(char32_t halfWidth)
{
    if (halfWidth < 0xFF61 || halfWidth > 0xFF9F)
        return 0;
    return kFullWidthKana[halfWidth - 0xFF61];
}

std::string FoldWidth(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = ThreeByteCharAt(utf8, at);
        if (c == 0x3000) {
            out += ' ';
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            out += static_cast<char>(c - 0xFF01 + 0x21);
        } else if (const char32_t kana = FullWidthKanaOf(c); kana != 0) {
            const char32_t mark = ThreeByteCharAt(utf8, at + 3);
            const char32_t combining = mark == kHalfVoicedMark     ? kCombiningVoicedMark
                                     : mark == kHalfSemiVoicedMark ? kCombiningSemiVoicedMark
                                                                   : 0;
            const char32_t composed = combining != 0 ? ComposeWithMark(kana, combining) : 0;
            AppendThreeByte(out, composed != 0 ? composed : kana);
            at += composed != 0 ? 3 : 0;
        } else {
            out += utf8[at++];
            continue;
        }
        at += 3;
    }
    return out;
}

} // namespace lumio
