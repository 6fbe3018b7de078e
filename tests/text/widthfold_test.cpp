// Folding the width of UTF-8 text: half-width katakana to full width (voiced marks composed),
// full-width ASCII to ASCII; everything else, malformed bytes included, kept.
#include "common/codepage.h"
#include "common/widthfold.h"

#include <gtest/gtest.h>

#include <string>

namespace lumio {
namespace {

struct FoldCase {
    std::string from;
    std::string to;
};

class FoldWidthTest : public testing::TestWithParam<FoldCase> {};

TEST_P(FoldWidthTest, FoldsToTheCommonForm)
{
    EXPECT_EQ(FoldWidth(GetParam().from), GetParam().to) << GetParam().from;
}

INSTANTIATE_TEST_SUITE_P(Cases, FoldWidthTest,
                         testing::Values(FoldCase{"ｾｰﾙｽ・ｶﾝﾕｳお断り", "セールス・カンユウお断り"},
                                         FoldCase{"ｶﾞｷﾞﾊﾟﾎﾟｳﾞ", "ガギパポヴ"}, // a kana and its mark are one
                                         FoldCase{"ﾜﾞ", "ヷ"},
                                         FoldCase{"ｱﾞﾞｱﾟ", "ア゛゛ア゜"}, // no composed form; marks alone
                                         FoldCase{"｡｢｣､･ｦｧｯｰﾝ", "。「」、・ヲァッーン"},
                                         FoldCase{"ＳＥＯ対策！ＦＡＸ：０３－１２３４", "SEO対策!FAX:03-1234"},
                                         FoldCase{"！～", "!~"}, FoldCase{"営業\xE3\x80\x80お断り", "営業 お断り"},
                                         FoldCase{"カタカナ、ＡＢＣ abc", "カタカナ、ABC abc"},
                                         FoldCase{"￥＄￠", "￥$￠"},      // beyond U+FF5E: kept
                                         FoldCase{"\xEF\xBD", "\xEF\xBD"}, // a cut character is kept
                                         FoldCase{"\xFF\xEF\xBD\xB6\xEF", "\xFF"
                                                                          "カ\xEF"}, // malformed bytes around
                                         FoldCase{"\xED\xBD\xB6", "\xED\xBD\xB6"},   // a surrogate's bytes: kept
                                         FoldCase{"", ""}));

TEST(FoldWidth, AgreesWithTheCodePagesFullWidthFormsOfEveryHalfWidthByte)
{
    // Each half-width byte 0xA1 … 0xDF of code page 932: both foldings give one full-width kana.
    for (int byte = 0xA1; byte <= 0xDF; ++byte) {
        const std::string halfWidth(1, static_cast<char>(byte));
        EXPECT_EQ(FoldWidth(ToUTF8(halfWidth)), ToUTF8(ToFullWidth(halfWidth))) << byte;
    }
    // …and every printable ASCII byte goes there and back.
    for (int byte = 0x21; byte <= 0x7E; ++byte) {
        const std::string ascii(1, static_cast<char>(byte));
        EXPECT_EQ(FoldWidth(ToUTF8(ToFullWidth(ascii))), ascii) << byte;
    }
}

} // namespace
} // namespace lumio
