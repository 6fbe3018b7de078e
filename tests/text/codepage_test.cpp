#include "common/codepage.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <string>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

struct ConversionCase {
    const char* name;
    std::string from;
    std::string to;
};

std::string CaseName(const testing::TestParamInfo<ConversionCase>& info)
{
    return info.param.name;
}

class Utf8ToCp932Test : public testing::TestWithParam<ConversionCase> {};

TEST_P(Utf8ToCp932Test, GivesCodePage932Bytes)
{
    EXPECT_EQ(Utf8ToCp932(GetParam().from, 0), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToCp932Test,
    testing::Values(
        ConversionCase{"Empty", "", ""}, ConversionCase{"Ascii", "{\"gid\":\"G1\"}", "{\"gid\":\"G1\"}"},
        ConversionCase{"Ramen", "ラーメン", "\x83\x89\x81\x5B\x83\x81\x83\x93"},
        ConversionCase{"HoursWithWaveDash", "11:00〜14:00",
                       "11:00\x81\x60"
                       "14:00"},
        ConversionCase{"FullwidthTilde", "～", "\x81\x60"}, ConversionCase{"MinusSign", "−", "\x81\x7C"},
        ConversionCase{"FullwidthHyphenMinus", "－", "\x81\x7C"}, ConversionCase{"DoubleVerticalLine", "‖", "\x81\x61"},
        ConversionCase{"ParallelTo", "∥", "\x81\x61"}, ConversionCase{"EmDash", "—", "\x81\x5C"},
        ConversionCase{"HorizontalBar", "―", "\x81\x5C"},
        ConversionCase{"CentPoundNot", "¢£¬", "\x81\x91\x81\x92\x81\xCA"},
        ConversionCase{"FullwidthCentPoundNot", "￠￡￢", "\x81\x91\x81\x92\x81\xCA"},
        ConversionCase{"FullwidthQuotes", "＂＇", "\xFA\x57\xFA\x56"},
        ConversionCase{"IbmExtensionKanji", "髙﨑", "\xFB\xFC\xFA\xB1"},
        ConversionCase{"CompatibilityIdeographKept", "\xEF\xA8\x91", "\xFA\xB1"}, // U+FA11, not folded to 崎
        ConversionCase{"NecRowThirteen", "①㈱№", "\x87\x40\x87\x8A\x87\x82"},
        ConversionCase{"RomanNumeralFromNecRow", "Ⅰ", "\x87\x54"},
        ConversionCase{"SmallRomanFromIbmRow", "ⅰ", "\xFA\x40"}, ConversionCase{"BecauseFromJisRow", "∵", "\x81\xE6"},
        ConversionCase{"HalfWidthKana", "ｶﾞ", "\xB6\xDE"}, ConversionCase{"YenSign", "¥", "\\"},
        ConversionCase{"UserDefinedArea", "\xEE\x80\x80", "\xF0\x40"}, // U+E000
        ConversionCase{"VoicedMarkComposed", "か\xE3\x82\x99", "\x82\xAA"},
        ConversionCase{"SemiVoicedMarkComposed", "ハ\xE3\x82\x9A", "\x83\x70"},
        ConversionCase{"VoicedU", "ウ\xE3\x82\x99", "\x83\x94"},
        ConversionCase{"CyrillicDiaeresisComposed", "Е\xCC\x88", "\x84\x46"},
        ConversionCase{"NotEqualComposed", "=\xCC\xB8", "\x81\x82"},
        ConversionCase{"ComposedWithoutFormIsOneQuestion", "Cafe\xCC\x81", "Caf?"},
        ConversionCase{"NoCompositionKeepsBoth", "ア\xE3\x82\x99", "\x83\x41?"},
        ConversionCase{"MarkAtStart",
                       "\xE3\x82\x99"
                       "a",
                       "?a"},
        ConversionCase{"NoCodePage932Form", "é한", "??"},
        ConversionCase{"Supplementary",
                       "a\xF0\x9F\x98\x80"
                       "b",
                       "a?b"},
        ConversionCase{"LoneFF", "\xFF", "?"}, ConversionCase{"TruncatedAtEnd", "a\xE3\x81", "a?"},
        ConversionCase{"TruncatedBeforeAscii",
                       "\xE3\x81"
                       "a",
                       "?a"},
        ConversionCase{"Overlong", "\xC0\x80", "??"}, ConversionCase{"EncodedSurrogate", "\xED\xA0\x80", "???"},
        ConversionCase{"AboveUnicode", "\xF4\x90\x80\x80", "????"},
        ConversionCase{"LoneContinuation",
                       "\x80"
                       "x",
                       "?x"}),
    CaseName);

TEST(Utf8ToCp932, CodePage65001ReturnsTextUnchanged)
{
    EXPECT_EQ(Utf8ToCp932("\xE3\x83\xA9\xFF", 65001), "\xE3\x83\xA9\xFF");
}

class ToUTF8Test : public testing::TestWithParam<ConversionCase> {};

TEST_P(ToUTF8Test, GivesUtf8)
{
    EXPECT_EQ(ToUTF8(GetParam().from), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToUTF8Test,
    testing::Values(
        ConversionCase{"Empty", "", ""},
        ConversionCase{"SearchText", "\x93\x8C\x8B\x9E\x93\x73 \x83\x89\x81\x5B\x83\x81\x83\x93", "東京都 ラーメン"},
        ConversionCase{"MicrosoftForms", "\x81\x60\x81\x7C\x81\x61\x81\x5C\x81\x91\x81\x92\x81\xCA", "～－∥―￠￡￢"},
        ConversionCase{"BackslashAndTilde", "\\~", "\\~"}, ConversionCase{"HalfWidthKana", "\xB6\xDE\xA1", "ｶﾞ｡"},
        ConversionCase{"TrailByteLooksLikeAscii", "\x83\x5C\x83\x7D", "ソマ"},
        ConversionCase{"NecSelectedIbmRow", "\xEE\xEF", "ⅰ"},
        ConversionCase{"UserDefinedArea", "\xF9\xFC", "\xEE\x9D\x97"}, ConversionCase{"LeadAtEnd", "a\x83", "a?"},
        ConversionCase{"LeadBeforeInvalidTrail",
                       "\x83\x20"
                       "b",
                       "? b"},
        ConversionCase{"UndefinedPair", "\x85\x40", "?"},
        ConversionCase{"UndefinedSingleBytes", "\x80\xA0\xFD", "???"}),
    CaseName);

class FormEncodeTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(FormEncodeTest, EncodesBytes)
{
    EXPECT_EQ(FormEncode(GetParam().from), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormEncodeTest,
                         testing::Values(ConversionCase{"Example", "A b~/", "A+b%7E%2F"},
                                         ConversionCase{"KeptPunctuation", "!$'()*-.@_", "!$'()*-.@_"},
                                         ConversionCase{"Reserved", "&=+%?#\",", "%26%3D%2B%25%3F%23%22%2C"},
                                         ConversionCase{"Utf8Bytes", "\xE3\x81\x82", "%E3%81%82"},
                                         ConversionCase{"AlphanumericKept", "azAZ09", "azAZ09"},
                                         ConversionCase{"ControlAndHigh", std::string("\x00\x0A\x7F\xFF", 4),
                                                        "%00%0A%7F%FF"}),
                         CaseName);

class ToFullWidthTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(ToFullWidthTest, GivesFullWidthForms)
{
    EXPECT_EQ(ToFullWidth(GetParam().from), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToFullWidthTest,
    testing::Values(
        ConversionCase{"Empty", "", ""}, ConversionCase{"DigitsAndHyphen", "1-2", "\x82\x50\x81\x7C\x82\x51"},
        ConversionCase{"Blank", " ", "\x81\x40"}, ConversionCase{"Letters", "Az", "\x82\x60\x82\x9A"},
        ConversionCase{"Backslash", "\\", "\x81\x5F"}, ConversionCase{"Tilde", "~", "\x81\x60"},
        ConversionCase{"Quotes", "\"'", "\xFA\x57\xFA\x56"},
        ConversionCase{"Brackets", "{|}", "\x81\x6F\x81\x62\x81\x70"},
        ConversionCase{"HalfWidthKana", "\xB1\xB2", "\x83\x41\x83\x43"},
        ConversionCase{"VoicedKana", "\xB6\xDE", "\x83\x4B"}, ConversionCase{"SemiVoicedKana", "\xCA\xDF", "\x83\x70"},
        ConversionCase{"VoicedU", "\xB3\xDE", "\x83\x94"},
        ConversionCase{"VoicedWaHasNoComposedForm", "\xDC\xDE", "\x83\x8F\x81\x4A"},
        ConversionCase{"SemiVoicedOnKaStaysApart", "\xB6\xDF", "\x83\x4A\x81\x4B"},
        ConversionCase{"LoneMarks", "\xDE\xDF", "\x81\x4A\x81\x4B"},
        ConversionCase{"KanaPunctuation", "\xA1\xA2\xA3\xA4\xA5\xB0",
                       "\x81\x42\x81\x75\x81\x76\x81\x41\x81\x45\x81\x5B"},
        ConversionCase{"DoubleByteCopiedWhole", "\x83\x7D\x83\x61", "\x83\x7D\x83\x61"},
        ConversionCase{"ControlBytesUnchanged", "\t\x7F", "\t\x7F"},
        ConversionCase{"Address", "1-2-3 \x93\x8C", "\x82\x50\x81\x7C\x82\x51\x81\x7C\x82\x52\x81\x40\x93\x8C"}),
    CaseName);

} // namespace
} // namespace lumio
