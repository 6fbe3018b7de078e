// Decoding fetched pages: declarations in the header and the page, undeclared Japanese
// pages, and bytes that read as nothing.
#include "engine/contacts/charsetlabel.h"
#include "engine/contacts/pagecharset.h"
#include "engine/contacts/utf8text.h"

#include "common/codepage.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <string>

namespace lumio::contacts {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

// "あいうえお" in EUC-JP: bytes that also read cleanly, as other text, in code page 932.
constexpr std::string_view kEucAiueo = "\xA4\xA2\xA4\xA4\xA4\xA6\xA4\xA8\xA4\xAA";
// The same bytes read as code page 932: half-width katakana.
constexpr std::string_view kAiueoAsCp932 = "､｢､､､ｦ､ｨ､ｪ";

std::string Sjis(std::string_view utf8)
{
    return Utf8ToCp932(utf8);
}

std::string Page(std::string_view meta, std::string_view body)
{
    return std::string("<html><head>") + std::string(meta) + "</head><body>" + std::string(body) + "</body></html>";
}

TEST(PageCharset, ShiftJisPageWithMetaCharsetKeepsCircledDigitsAndCompanyMark)
{
    const std::string meta = R"(<meta charset="Shift_JIS">)";
    const std::string body = "<p>①ランチ ㈱松風 髙橋</p>";
    EXPECT_EQ(PageTextToUtf8(Page(meta, Sjis(body)), ""), Page(meta, body));
    EXPECT_EQ(PageTextToUtf8(Page(meta, Sjis(body)), "text/html"), Page(meta, body));
}

TEST(PageCharset, EucJpPageWithoutAnyDeclarationIsRecognised)
{
    const std::string euc = std::string("<p>\xBC\xEA\xC2\xC7\xA4\xC1\xA4\xBD\xA4\xD0 \xBE\xBE\xC9\xF7</p>")
                          + "<p>\xB1\xC4\xB6\xC8\xBB\xFE\xB4\xD6 11:00-20:00</p>"
                          + "<a href='/otoiawase/'>\xA4\xAA\xCC\xE4\xA4\xA4\xB9\xE7\xA4\xEF\xA4\xBB</a>";
    const std::string utf8 = "<p>手打ちそば 松風</p><p>営業時間 11:00-20:00</p><a href='/otoiawase/'>お問い合わせ</a>";
    EXPECT_EQ(PageTextToUtf8(Page("", euc), ""), Page("", utf8));
}

struct DeclarationCase {
    const char* name;
    const char* header;
    const char* meta;
    bool readAsEuc; // else as code page 932
};

// kEucAiueo reads cleanly both ways, so only the declarations decide.
class PageCharsetDeclarations : public testing::TestWithParam<DeclarationCase> {};

TEST_P(PageCharsetDeclarations, DecideBetweenTwoCleanReadings)
{
    const DeclarationCase& c = GetParam();
    const std::string text = PageTextToUtf8(Page(c.meta, kEucAiueo), c.header);
    EXPECT_EQ(text, Page(c.meta, c.readAsEuc ? "あいうえお" : kAiueoAsCp932));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PageCharsetDeclarations,
    testing::Values(DeclarationCase{"HeaderOverridesMetaEuc", "text/html; charset=EUC-JP",
                                    R"(<meta charset="Shift_JIS">)", true},
                    DeclarationCase{"HeaderOverridesMetaSjis", "text/html; charset=\"Shift_JIS\"",
                                    R"(<meta http-equiv="Content-Type" content="text/html; charset=euc-jp">)", false},
                    DeclarationCase{"MetaOverridesDetection", "",
                                    R"(<META HTTP-EQUIV="content-type" CONTENT="text/html;charset=x-sjis">)", false},
                    DeclarationCase{"UnknownHeaderNameFallsToMeta", "text/html; charset=x-unheard-of",
                                    R"(<meta charset=windows-31j>)", false},
                    DeclarationCase{"MetaInsideCommentIsIgnored", "", R"(<!-- <meta charset="Shift_JIS"> -->)", true},
                    DeclarationCase{"DetectionPrefersFewerHalfWidthKana", "", "", true}),
    test::CaseName());

TEST(PageCharset, MetaPastTheScannedStartIsIgnored)
{
    const std::string padding(kMetaScanBytes, ' ');
    const std::string meta = padding + R"(<meta charset="Shift_JIS">)";
    EXPECT_EQ(PageTextToUtf8(Page(meta, kEucAiueo), ""), Page(meta, "あいうえお"));
}

TEST(PageCharset, DeclarationTheBytesContradictGivesWay)
{
    // A server's default "UTF-8" on an older Shift_JIS page.
    const std::string body = "<p>お問い合わせ ①</p>";
    EXPECT_EQ(PageTextToUtf8(Sjis(body), "text/html; charset=UTF-8"), body);
}

TEST(PageCharset, ByteOrderMarkWinsOverTheHeader)
{
    EXPECT_EQ(PageTextToUtf8("\xEF\xBB\xBF<p>お問い合わせ</p>", "text/html; charset=Shift_JIS"), "<p>お問い合わせ</p>");
}

TEST(PageCharset, Iso2022JpDeclaredOrRecognisedByItsEscapes)
{
    const std::string jis = "<p>\x1B$B$*Ld$$9g$o$;\x1B(B</p>";
    EXPECT_EQ(PageTextToUtf8(jis, "text/html; charset=ISO-2022-JP"), "<p>お問い合わせ</p>");
    EXPECT_EQ(PageTextToUtf8(jis, ""), "<p>お問い合わせ</p>");
}

TEST(PageCharset, UtfEightCutShortAtTheEndStaysUtfEight)
{
    const std::string body = "<p>お問い合わせ";
    const std::string cut = body.substr(0, body.size() - 1);
    EXPECT_EQ(PageTextToUtf8(cut, ""), "<p>お問い合わ\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(PageCharset, BytesNoSetReadsBecomeReplacementCharacters)
{
    // 0xFF is nothing in UTF-8, code page 932 or EUC-JP.
    const std::string text = PageTextToUtf8("<p>a\xFF\xFE b</p>", "");
    EXPECT_EQ(text, "<p>a\xEF\xBF\xBD\xEF\xBF\xBD b</p>");
    // Declared Shift_JIS that is not: code page 932's "?" for what it cannot read.
    const std::string declared = PageTextToUtf8("<p>\xFF</p>", "text/html; charset=sjis");
    EXPECT_EQ(declared, "<p>?</p>");
}

struct NameCase {
    const char* name;
    const char* label;
    PageCharset charset;
};

class CharsetNames : public testing::TestWithParam<NameCase> {};

TEST_P(CharsetNames, MapToTheSetsTheContactPassReads)
{
    EXPECT_EQ(CharsetFromName(GetParam().label), GetParam().charset);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CharsetNames,
    testing::Values(NameCase{"Utf8", "UTF-8", PageCharset::Utf8}, NameCase{"Utf8NoDash", "utf8", PageCharset::Utf8},
                    NameCase{"ShiftJis", "Shift_JIS", PageCharset::Cp932}, NameCase{"Sjis", "SJIS", PageCharset::Cp932},
                    NameCase{"XSjis", "x-sjis", PageCharset::Cp932},
                    NameCase{"Windows31J", "Windows-31J", PageCharset::Cp932},
                    NameCase{"Cp932", "cp932", PageCharset::Cp932}, NameCase{"Ms932", "MS932", PageCharset::Cp932},
                    NameCase{"EucJp", "EUC-JP", PageCharset::EucJp}, NameCase{"XEucJp", "x-euc-jp", PageCharset::EucJp},
                    NameCase{"Iso2022Jp", "ISO-2022-JP", PageCharset::Iso2022Jp},
                    NameCase{"QuotedWithBlanks", " \"shift_jis\" ", PageCharset::Cp932},
                    NameCase{"Latin1", "iso-8859-1", PageCharset::Unknown},
                    NameCase{"Empty", "", PageCharset::Unknown}),
    test::CaseName());

TEST(CharsetLabel, ParameterOfContentType)
{
    EXPECT_EQ(CharsetParameter("text/html; charset=Shift_JIS"), "Shift_JIS");
    EXPECT_EQ(CharsetParameter("text/html;Charset = \"euc-jp\" ; q=1"), "euc-jp");
    EXPECT_EQ(CharsetParameter("text/html"), "");
    EXPECT_EQ(CharsetParameter(""), "");
}

TEST(Utf8Text, ValidityRulesOutOverlongSurrogatesAndValuesPastTheLast)
{
    EXPECT_TRUE(IsValidUtf8("お問い合わせ 😀 ascii"));
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));         // overlong NUL
    EXPECT_FALSE(IsValidUtf8("\xE0\x80\xAF"));     // overlong "/"
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));     // a surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80")); // past U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xE3\x81"));         // cut short
    EXPECT_TRUE(IsValidUtf8ButTail("\xE3\x81"));
    EXPECT_FALSE(IsValidUtf8ButTail("\xE3\x81 "));
}

TEST(Utf8Text, RepairAndPrefixGiveValidText)
{
    EXPECT_EQ(RepairUtf8("a\x80\xE3\x81\x82\xE3"), "a\xEF\xBF\xBD\xE3\x81\x82\xEF\xBF\xBD");
    EXPECT_EQ(Utf8Prefix("あい", 4), "あ");
    EXPECT_EQ(Utf8Prefix("あい", 6), "あい");
    EXPECT_EQ(Utf8Prefix("あい", 2), "");
}

} // namespace
} // namespace lumio::contacts
