// Cases for the byte-string operations. Code page 932 bytes that matter:
// ソ 83 5C (trail "\"), ポ 83 7C (trail "|"), マ 83 7D (trail "}"),
// ネ 83 6C (trail "l"), ヂ 83 61 (trail "a"), ア 83 41.
#include "common/textops.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

#define SO "\x83\x5C"
#define PO "\x83\x7C"
#define MA "\x83\x7D"
#define NE "\x83\x6C"
#define DI "\x83\x61"
#define A_KANA "\x83\x41"

struct TokenCase {
    const char* name;
    std::string text;
    TokenList tokens;
};

class SplitTokensTest : public testing::TestWithParam<TokenCase> {};

TEST_P(SplitTokensTest, GivesTokens)
{
    EXPECT_EQ(SplitTokens(GetParam().text), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTokensTest,
    testing::Values(
        TokenCase{"Empty", "", {}}, TokenCase{"DoubleComma", "a,,b", {"a", "", "b"}},
        TokenCase{"TrailingComma", "a,", {"a", ""}}, TokenCase{"LoneComma", ",", {"", ""}},
        TokenCase{"QuotedComma", "\"x,y\",z", {"x,y", "z"}},
        TokenCase{"TextAfterQuote", "\"ab\"cd,e", {"ab", "cd", "e"}},
        TokenCase{"UnclosedQuoteLosesLastByte", "\"abc", {"ab"}}, TokenCase{"LoneQuote", "\"", {""}},
        TokenCase{"DoubledQuotes", "\"a\"\"b\",c", {"a\"b", "c"}}, TokenCase{"UnclosedWithPair", "\"a\"\"b", {"a\""}},
        TokenCase{"QuotedThenComma", "\"a\",", {"a", ""}}, TokenCase{"BlanksKept", " a , b", {" a ", " b"}},
        TokenCase{"CompactJson", "x,\"gid\":\"G1\",\"tel\":null}", {"x", "gid", ":\"G1\"", "tel", ":null}"}},
        TokenCase{"KeyGluedToBrace", "{\"gid\":\"G1\"", {"{\"gid\":\"G1\""}},
        TokenCase{"DoubleByteTrailsStay", "\"" SO PO MA "\"," MA, {SO PO MA, MA}}),
    [](const auto& row) { return std::string(row.param.name); });

struct SplitTextCase {
    const char* name;
    std::string text;
    std::string separator;
    std::vector<std::string> pieces;
};

class SplitTextTest : public testing::TestWithParam<SplitTextCase> {};

TEST_P(SplitTextTest, AddsNonEmptyPiecesAfterExisting)
{
    std::vector<std::string> list{"kept"};
    SplitText(GetParam().text, GetParam().separator, list);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), GetParam().pieces.begin(), GetParam().pieces.end());
    EXPECT_EQ(list, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTextTest,
    testing::Values(SplitTextCase{"EmptyPiecesDropped", ",a,,b,", ",", {"a", "b"}},
                    SplitTextCase{"NoSeparator", "abc", ",", {"abc"}}, SplitTextCase{"EmptyText", "", ",", {}},
                    SplitTextCase{"LongSeparator", "a<br>b<br><br>c", "<br>", {"a", "b", "c"}},
                    SplitTextCase{"SeparatorOnTrailByteIgnored", "x" SO "y\\z", "\\", {"x" SO "y", "z"}},
                    SplitTextCase{"EmptySeparatorKeepsWhole", "ab", "", {"ab"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TrimText, RemovesControlBytesAndBlanksAtBothEnds)
{
    EXPECT_EQ(TrimText("\t x\r\n"), "x");
    EXPECT_EQ(TrimText(std::string("\x01 a b\x20\x00", 7)), "a b");
    EXPECT_EQ(TrimText(" \t\r\n"), "");
    EXPECT_EQ(TrimText("\x81\x40"
                       "a"),
              "\x81\x40"
              "a"); // a full-width blank is not trimmed
}

struct PosCase {
    const char* name;
    std::string text;
    std::string pattern;
    std::size_t position;
};

class TextPosTest : public testing::TestWithParam<PosCase> {};

TEST_P(TextPosTest, FindsFirstOccurrenceOnCharacterBoundary)
{
    EXPECT_EQ(TextPos(GetParam().text, GetParam().pattern), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextPosTest,
    testing::Values(PosCase{"Key", ":{\"lon\":1", "lon", 4}, PosCase{"StraddlingDoubleByte", "x" NE "on", "lon", 0},
                    PosCase{"AfterStraddle", NE "on lon", "lon", 6}, PosCase{"CaseMatters", "LON", "lon", 0},
                    PosCase{"EmptyText", "", "a", 0}, PosCase{"EmptyPattern", "abc", "", 0},
                    PosCase{"BraceInTrailByte", MA "}", "}", 3}, PosCase{"BarInTrailByte", PO, "|", 0},
                    PosCase{"BackslashInTrailByte", SO "\\", "\\", 3}, PosCase{"DoubleBytePattern", "a" SO PO, PO, 4},
                    PosCase{"LoneLeadAtEnd", "ab\x83", "\x83", 3}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TextPos, WalkOverManyTrailByteMatchesFindsLaterOccurrence)
{
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text += MA;
    }
    text += "}";
    EXPECT_EQ(TextPos(text, "}"), 2001u);
}

struct SubCase {
    const char* name;
    long long position;
    long long count;
    std::string result;
};

class SubTextTest : public testing::TestWithParam<SubCase> {};

TEST_P(SubTextTest, CutsAbcdef)
{
    EXPECT_EQ(SubText("abcdef", GetParam().position, GetParam().count), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Cases, SubTextTest,
                         testing::Values(SubCase{"ToEnd", 3, 100, "cdef"}, SubCase{"BeyondEnd", 7, 1, ""},
                                         SubCase{"LastByte", 6, 1, "f"}, SubCase{"ZeroCount", 1, 0, ""},
                                         SubCase{"NegativeCount", 2, -3, ""}, SubCase{"PositionZero", 0, 2, "ab"},
                                         SubCase{"NegativePosition", -5, 3, "abc"}),
                         [](const auto& row) { return std::string(row.param.name); });

struct ReplaceCase {
    const char* name;
    std::string text;
    std::string pattern;
    std::string replacement;
    std::string result;
};

class ReplaceAllNoCaseTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllNoCaseTest, ReplacesEveryOccurrence)
{
    EXPECT_EQ(ReplaceAllNoCase(GetParam().text, GetParam().pattern, GetParam().replacement), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllNoCaseTest,
    testing::Values(ReplaceCase{"AnyCase", "Null,NULL,null", "null", "", ",,"},
                    ReplaceCase{"Tilde", "a~b~", "~", "%7E", "a%7Eb%7E"},
                    ReplaceCase{"UpperPatternKeepsOwnCaseElsewhere", "aXbxc", "X", "-", "a-b-c"},
                    ReplaceCase{"NonOverlapping", "aaaa", "aa", "b", "bb"},
                    ReplaceCase{"ReplacementNotRescanned", "ab", "a", "aa", "aab"},
                    ReplaceCase{"EmptyPattern", "abc", "", "x", "abc"}, ReplaceCase{"EmptyText", "", "a", "x", ""},
                    ReplaceCase{"BraceTrailByteKept", "x" MA "}y}", "}", "", "x" MA "y"},
                    ReplaceCase{"BarTrailByteKept", PO "|", "|", "/", PO "/"},
                    ReplaceCase{"BackslashTrailByteKept", SO "\\\"", "\\\"", "\"", SO "\""},
                    ReplaceCase{"LetterTrailByteNotMatched", DI "a", "A", "x", DI "x"},
                    ReplaceCase{"DoubleBytePatternWithLetterTrail", A_KANA DI, DI, "x", A_KANA "x"},
                    ReplaceCase{"LetterTrailNotUpperCasedInPattern", A_KANA, DI, "x", A_KANA},
                    ReplaceCase{"StraddleNotMatched", NE "on,lon", "LON", "", NE "on,"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReplaceAllNoCase, ManyOccurrencesInLongText)
{
    std::string text;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        text += MA "\\\"Ab";
        expected += MA "\"Ab";
    }
    EXPECT_EQ(ReplaceAllNoCase(text, "\\\"", "\""), expected);
}

struct StripCase {
    const char* name;
    std::string text;
    std::string result;
};

class StripTagsTest : public testing::TestWithParam<StripCase> {};

TEST_P(StripTagsTest, RemovesTagRuns)
{
    EXPECT_EQ(StripTags(GetParam().text), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Cases, StripTagsTest,
                         testing::Values(StripCase{"UnclosedStays", "a<b>c<d", "ac<d"},
                                         StripCase{"Adjacent", "<p><b>x</b></p>", "x"},
                                         StripCase{"EmptyTag", "a<>b", "ab"}, StripCase{"LoneClose", "a>b<i>c", "a>bc"},
                                         StripCase{"NestedOpen", "a<<b>c", "ac"}, StripCase{"NoTags", "abc", "abc"}),
                         [](const auto& row) { return std::string(row.param.name); });

struct LinesCase {
    const char* name;
    std::string text;
    LineList lines;
};

class SplitLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(SplitLinesTest, CutsAtEveryLineEnd)
{
    EXPECT_EQ(SplitLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitLinesTest,
                         testing::Values(LinesCase{"Empty", "", {}}, LinesCase{"NoLineEnd", "a", {"a"}},
                                         LinesCase{"FinalLineEndAddsNothing", "a\r\n", {"a"}},
                                         LinesCase{"MixedEnds", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
                                         LinesCase{"EmptyLinesKept", "\n\r\n\ra", {"", "", "", "a"}},
                                         LinesCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
                                         LinesCase{"BytesKept", "\xEF\xBB\xBFx\t", {"\xEF\xBB\xBFx\t"}}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace lumio
