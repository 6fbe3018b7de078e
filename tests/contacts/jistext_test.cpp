// The EUC-JP and ISO-2022-JP readers: each set, shift and escape, the characters that
// must read as code page 932 reads them, and what happens to bytes that read as nothing.
#include "engine/contacts/jistext.h"
#include "engine/contacts/utf8text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumio::contacts {
namespace {

// bytes is the encoded input, text the UTF-8 reading expected from it, and clean the expected flag
// on the result.
struct JisCase {
    const char* name;
    std::string bytes;
    std::string text;
    bool clean;
};

// Whatever the input bytes are, every reading must also be valid UTF-8. SCOPED_TRACE tags each
// failure with the row's name.
void ExpectReads(JisText (*decode)(std::string_view), const std::vector<JisCase>& cases)
{
    for (const JisCase& row : cases) {
        SCOPED_TRACE(row.name);
        const JisText read = decode(row.bytes);
        EXPECT_EQ(read.text, row.text);
        EXPECT_EQ(read.clean, row.clean);
        EXPECT_TRUE(IsValidUtf8(read.text));
    }
}

TEST(JisText, EucJp)
{
    // clean stays true when the only U+FFFD comes from a code cut short at the end, and turns
    // false for unreadable bytes inside the text. An undefined pair gives U+FFFD and reading
    // resumes at its second byte. So A2 AF is undefined, AF A4 is undefined in turn, and A4 A2
    // reads as あ, which is three readings from four bytes. SS2 before E0 likewise leaves E0 A1 to
    // read as a kanji.
    ExpectReads(EucJpToUtf8,
                {
                    {"ASCII, backslash and tilde kept", "a\\~\n", "a\\~\n", true},
                    {"JIS X 0208 hiragana and kanji", "\xA4\xA2\xB0\xA1", "あ亜", true},
                    {"wave dash as code page 932 reads it", "\xA1\xC1", "\uFF5E", true},
                    {"minus sign as code page 932 reads it", "\xA1\xDD", "\uFF0D", true},
                    {"NEC row 13", "\xAD\xA1\xAD\xE2", "①№", true},
                    {"user-defined row 85", "\xF5\xA1\xFE\xFE", "\uE000\uE3AB", true},
                    {"SS2 half-width katakana", "\x8E\xB1\x8E\xDF", "ｱﾟ", true},
                    {"SS3 IBM extension", "\x8F\xF3\xF3\x8F\xF4\xA8", "\u2170\u2169", true},
                    {"SS3 kanji code page 932 also has", "\x8F\xB0\xA9", "\u4E28", true},
                    {"SS3 user-defined area", "\x8F\xF5\xA1\x8F\xFE\xFE", "\uE3AC\uE757", true},
                    {"SS3 code of a character code page 932 lacks",
                     "\x8F\xB0\xA1"
                     "A",
                     "\uFFFD"
                     "A",
                     false},
                    {"two-byte code cut at the end", "A\xA4", "A\uFFFD", true},
                    {"SS2 cut at the end", "A\x8E", "A\uFFFD", true},
                    {"SS3 cut at the end", "A\x8F\xB0", "A\uFFFD", true},
                    {"invalid trail byte",
                     "\xA4"
                     "A",
                     "\uFFFD"
                     "A",
                     false},
                    {"undefined pair goes on at its second byte", "\xA2\xAF\xA4\xA2", "\uFFFD\uFFFDあ", false},
                    {"SS2 before a byte that is no katakana", "\x8E\xE0\xA1", "\uFFFD\u71F9", false},
                    {"C1 control byte", "\x85", "\uFFFD", false},
                    {"0xFF",
                     "a\xFF"
                     "b",
                     "a\uFFFD"
                     "b",
                     false},
                });
}

TEST(JisText, Iso2022Jp)
{
    // A set stays in force across a line end and a blank until an escape changes it. Sets outside
    // code page 932 give one U+FFFD per character, so two Chinese codes give two. An unknown
    // escape turns only the ESC into U+FFFD and reads what follows as ASCII. A lone ESC, or an
    // escape or code cut at the end, keeps clean true.
    ExpectReads(Iso2022JpToUtf8,
                {
                    {"ESC $ B and back with ESC ( B", "\x1B$B$\"0!\x1B(BA", "あ亜A", true},
                    {"ESC $ @", "\x1B$@$\"", "あ", true},
                    {"ESC ( J reads JIS-Roman", "\x1B(J\\~A", "¥‾A", true},
                    {"ESC ( I reads half-width katakana", "\x1B(I1_\x1B(Bx", "ｱﾟx", true},
                    {"SO and SI pass as controls",
                     "\x0E"
                     "1\x0F",
                     "\x0E"
                     "1\x0F",
                     true},
                    {"wave dash as code page 932 reads it", "\x1B$B!A", "\uFF5E", true},
                    {"NEC row 13", "\x1B$B-!", "①", true},
                    {"ESC $ ( D with a character code page 932 has", "\x1B$(D0)", "\u4E28", true},
                    {"ESC $ ( D with one it lacks", "\x1B$(D0!\x1B(Bx", "\uFFFDx", false},
                    {"Chinese set: one U+FFFD a character", "\x1B$A0!0!\x1B(Bx", "\uFFFD\uFFFDx", false},
                    {"Korean set", "\x1B$(C0!", "\uFFFD", false},
                    {"Latin set through ESC N", "\x1B.A\x1BNAx", "\uFFFDx", false},
                    {"line end and blank keep the set", "\x1B$B$\"\n $\"", "あ\n あ", true},
                    {"lone ESC at the end", "a\x1B", "a\uFFFD", true},
                    {"escape cut at the end", "a\x1B$(", "a\uFFFD", true},
                    {"double-byte code cut at the end", "\x1B$B$\"$", "あ\uFFFD", true},
                    {"unknown escape",
                     "\x1B"
                     "xA",
                     "\uFFFDxA", false},
                    {"ESC in the middle of a code", "\x1B$B$\x1B(Bx", "\uFFFDx", false},
                    {"invalid trail byte", "\x1B$B$\n", "\uFFFD\n", false},
                    {"katakana set past 0x5F", "\x1B(I`", "\uFFFD", false},
                    {"byte above 0x7F", "a\xA4\xA2", "a\uFFFD\uFFFD", false},
                });
}

} // namespace
} // namespace lumio::contacts
