#include "common/codepage.h"

#include "common/cp932compose.h"
#include "common/cp932table.h"
#include "common/textops.h"
#include "common/widthfold.h"

#include <array>
#include <cstdint>

namespace lumio {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kNone = 0xFFFFFFFF;

// Reads one character from `text` at `pos` and moves past it. A malformed
// sequence reads as U+FFFD and consumes its longest valid-looking prefix (at
// least one byte), the usual "maximal subpart" rule of UTF-8 decoders.
char32_t NextUtf8(std::string_view text, std::size_t& pos)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byteAt(pos++);
    if (first < 0x80) {
        return first;
    }
    int more = 0;
    char32_t ch = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        more = 1;
        ch = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        more = 2;
        ch = first & 0x0F;
        low = first == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = first == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (first >= 0xF0 && first <= 0xF4) {
        more = 3;
        ch = first & 0x07;
        low = first == 0xF0 ? 0x90 : 0x80;  // no overlong forms
        high = first == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return kReplacement;
    }
    for (int i = 0; i < more; ++i) {
        if (pos >= text.size()) {
            return kReplacement;
        }
        const unsigned char next = byteAt(pos);
        if (next < low || next > high) {
            return kReplacement;
        }
        ch = ch << 6 | (next & 0x3F);
        ++pos;
        low = 0x80;
        high = 0xBF;
    }
    return ch;
}

bool IsTrailByte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

void AppendCp932(std::string& out, const Cp932Table& table, char32_t ch, std::string_view replacement = "?")
{
    const std::uint16_t code = table.Encode(ch);
    if (code == Cp932Table::kNoForm) {
        out += replacement;
    } else if (code < 0x100) {
        out += static_cast<char>(code);
    } else {
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
}

void AppendUtf8(std::string& out, char32_t ch)
{
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | ch >> 6);
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | ch >> 12);
        out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

constexpr unsigned char kHalfVoicedMark = 0xDE;
constexpr unsigned char kHalfSemiVoicedMark = 0xDF;
constexpr char32_t kCombiningVoicedMark = 0x3099;
constexpr char32_t kCombiningSemiVoicedMark = 0x309A;

// The full-width form of an ASCII byte 0x20-0x7E.
char32_t FullWidthAscii(unsigned char byte)
{
    return byte == ' ' ? char32_t{0x3000} : char32_t{0xFF01} + (byte - 0x21);
}

// The composed kana for a half-width kana and a following half-width (semi-)voiced
// mark, when code page 932 has one (so ﾜﾞ stays two characters); 0 otherwise.
char32_t ComposeHalfWidthKana(const Cp932Table& table, char32_t fullKana, unsigned char markByte)
{
    const char32_t mark = markByte == kHalfVoicedMark ? kCombiningVoicedMark : kCombiningSemiVoicedMark;
    const char32_t composed = ComposeWithMark(fullKana, mark);
    return composed != 0 && table.Encode(composed) != Cp932Table::kNoForm ? composed : 0;
}

} // namespace

namespace {

std::string Utf8ToCp932(std::string_view utf8, std::string_view replacement)
{
    const Cp932Table& table = Cp932Table::Get();
    std::string out;
    out.reserve(utf8.size());
    char32_t pending = kNone;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t ch = NextUtf8(utf8, pos);
        if (pending != kNone) {
            if (const char32_t composed = ComposeWithMark(pending, ch); composed != 0) {
                pending = composed;
                continue;
            }
            AppendCp932(out, table, pending, replacement);
        }
        pending = ch;
    }
    if (pending != kNone) {
        AppendCp932(out, table, pending, replacement);
    }
    return out;
}

} // namespace

std::string Utf8ToCp932(std::string_view utf8, unsigned codePage)
{
    constexpr unsigned kUtf8CodePage = 65001;
    if (codePage == kUtf8CodePage) {
        return std::string(utf8);
    }
    return Utf8ToCp932(utf8, "?");
}

std::string Utf8ToCp932Marked(std::string_view utf8)
{
    return Utf8ToCp932(utf8, kUnconvertibleMark);
}

std::string ToUTF8(std::string_view cp932)
{
    const Cp932Table& table = Cp932Table::Get();
    std::string out;
    out.reserve(cp932.size() * 3 / 2);
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cp932[i]);
        char16_t ch = Cp932Table::kNoChar;
        if (!IsLeadByte(byte)) {
            ch = table.DecodeSingle(byte);
        } else if (i + 1 < cp932.size() && IsTrailByte(static_cast<unsigned char>(cp932[i + 1]))) {
            ch = table.DecodeDouble(byte, static_cast<unsigned char>(cp932[++i]));
        }
        // An undefined byte or pair is one "?"; the byte after a lead that cannot
        // be a trail byte is read on its own.
        AppendUtf8(out, ch == Cp932Table::kNoChar ? U'?' : char32_t{ch});
    }
    return out;
}

std::string FormEncode(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    static constexpr std::string_view kKeptPunctuation = "!$'()*-.@_";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alnum = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
        if (alnum || kKeptPunctuation.find(c) != std::string_view::npos) {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string ToFullWidth(std::string_view cp932)
{
    const Cp932Table& table = Cp932Table::Get();
    std::string out;
    out.reserve(cp932.size() * 2);
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cp932[i]);
        if (IsLeadByte(byte)) {
            out += cp932.substr(i, 2); // a double-byte character is already full width
            ++i;
        } else if (byte >= 0x20 && byte <= 0x7E) {
            AppendCp932(out, table, FullWidthAscii(byte));
        } else if (byte >= 0xA1 && byte <= 0xDF) {
            const char32_t kana = FullWidthKanaOf(char32_t{0xFF61} + (byte - 0xA1));
            if (i + 1 < cp932.size()) {
                const auto next = static_cast<unsigned char>(cp932[i + 1]);
                if (next == kHalfVoicedMark || next == kHalfSemiVoicedMark) {
                    if (const char32_t composed = ComposeHalfWidthKana(table, kana, next); composed != 0) {
                        AppendCp932(out, table, composed);
                        ++i;
                        continue;
                    }
                }
            }
            AppendCp932(out, table, kana);
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

} // namespace lumio
