// A text as a JSON string: escapes, and valid UTF-8 whatever bytes it was given.
#include "common/jsontext.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

constexpr const char* kFFFD = "\xEF\xBF\xBD";

struct QuoteCase {
    const char* name;
    std::string text;
    std::string quoted; // without the enclosing quotes
};

class JsonQuotedTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(JsonQuotedTest, Quotes)
{
    EXPECT_EQ(JsonQuoted(GetParam().text), "\"" + GetParam().quoted + "\"");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JsonQuotedTest,
    testing::Values(QuoteCase{"Plain", "out.csv", "out.csv"},
                    QuoteCase{"QuoteBackslashAndControls", "a\"b\\c\td\ne\x1f", "a\\\"b\\\\c\\u0009d\\u000ae\\u001f"},
                    QuoteCase{"WellFormedOfEveryLength", "\x7f\xC2\xA9東京\xF0\x9F\x8D\x9C\xF4\x8F\xBF\xBF",
                              "\x7f\xC2\xA9東京\xF0\x9F\x8D\x9C\xF4\x8F\xBF\xBF"},
                    // 東京都.csv in code page 932: 93 8C 8B 9E 93 73; 0x73 is "s".
                    QuoteCase{"CodePage932Name", "\x93\x8C\x8B\x9E\x93s.csv",
                              std::string(kFFFD) + kFFFD + kFFFD + kFFFD + kFFFD + "s.csv"},
                    QuoteCase{"StrayFF",
                              "a\xFF"
                              "b",
                              std::string("a") + kFFFD + "b"},
                    // The longest valid start of a sequence cut short is one replacement.
                    QuoteCase{"ThreeByteCutShort",
                              "a\xE6\x9D"
                              "b",
                              std::string("a") + kFFFD + "b"},
                    QuoteCase{"FourByteCutAtTheEnd", "a\xF0\x9F\x8D", std::string("a") + kFFFD},
                    QuoteCase{"LoneContinuations", "\x80\xBF", std::string(kFFFD) + kFFFD},
                    QuoteCase{"Overlong", "\xC0\xAF\xE0\x80\xAF", std::string(kFFFD) + kFFFD + kFFFD + kFFFD + kFFFD},
                    QuoteCase{"Surrogate", "\xED\xA0\x80", std::string(kFFFD) + kFFFD + kFFFD},
                    QuoteCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", std::string(kFFFD) + kFFFD + kFFFD + kFFFD},
                    QuoteCase{"NulInTheMiddle", std::string("a\0b", 3), "a\\u0000b"}),
    test::CaseName());

} // namespace
} // namespace lumio
