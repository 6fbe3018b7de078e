// The postal code's query prefix and the reading of the service's first line.
#include "engine/service/postalcode.h"
#include "fixture.h"

#include "common/textops.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::Fixture;
using test::Sjis;

// Address and prefix are written in UTF-8 and converted with Sjis before the call, so the function
// sees and returns code page 932 bytes.
struct PrefixCase {
    const char* name;
    const char* address; // UTF-8
    const char* prefix;  // UTF-8, full-width forms
};

class PostalPrefix : public testing::TestWithParam<PrefixCase> {};

TEST_P(PostalPrefix, LeadingPartBeforeTheFirstDigit)
{
    EXPECT_EQ(PostalQueryPrefix(Sjis(GetParam().address)), Sjis(GetParam().prefix));
}

// An address that begins with a digit or has none gives an empty prefix; a ten-byte address gives
// one too although text precedes its digits, while the test below shows eleven bytes are searched;
// a half-width letter comes back full-width.
INSTANTIATE_TEST_SUITE_P(
    Rows, PostalPrefix,
    testing::Values(PrefixCase{"DigitAfterTown", "東京都千代田区神田１－２", "東京都千代田区神田"},
                    PrefixCase{"HalfWidthDigits", "東京都千代田区神田1-2", "東京都千代田区神田"},
                    PrefixCase{"ChomeInKanji", "東京都千代田区神田三丁目1-2", "東京都千代田区神田"},
                    PrefixCase{"ChomeInsideEleven", "北海道札幌市中央区南十一丁目", "北海道札幌市中央区南十"},
                    PrefixCase{"BeginsWithDigit", "1丁目東京都千代田区神田", ""},
                    PrefixCase{"NoDigit", "東京都千代田区神田神保町", ""},
                    PrefixCase{"TenBytesNoRequest", "東京都1234", ""},
                    PrefixCase{"HalfWidthLetterFolded", "東京都神田x1", "東京都神田ｘ"}),
    [](const testing::TestParamInfo<PrefixCase>& row) { return std::string(row.param.name); });

TEST(PostalPrefix, AddressOfElevenBytesIsSearched)
{
    // Five full-width characters and one byte: 11 bytes.
    const std::string address = Sjis("東京都神田") + "1";
    // The size is checked so that the case really sits at eleven bytes; a different conversion
    // length would test another boundary.
    ASSERT_EQ(address.size(), 11u);
    EXPECT_EQ(PostalQueryPrefix(address), Sjis("東京都神田"));
}

// Raw byte strings: the expected code starts with a fixed two-byte prefix in front of the digits
// as they appear in the element.
struct ReplyCase {
    const char* name;
    std::string firstLine;
    std::string code;
};

class PostalReply : public testing::TestWithParam<ReplyCase> {};

TEST_P(PostalReply, FirstLine)
{
    EXPECT_EQ(ParsePostalReply(GetParam().firstLine), GetParam().code);
}

// Attributes on the element and spaces around the code are dropped; no element, or one never
// closed, gives an empty code.
INSTANTIATE_TEST_SUITE_P(Rows, PostalReply,
                         testing::Values(ReplyCase{"Code", "<Results><ZipCode>101-0041</ZipCode></Results>",
                                                   "\x81\xA7"
                                                   "101-0041"},
                                         ReplyCase{"Attributes", "  <ZipCode kind=\"a\"> 1010041 </ZipCode>",
                                                   "\x81\xA7"
                                                   "1010041"},
                                         ReplyCase{"NoElement", "<Results></Results>", ""},
                                         ReplyCase{"NoSlash", "<ZipCode>101", ""}),
                         [](const testing::TestParamInfo<ReplyCase>& row) { return std::string(row.param.name); });

TEST(PostalReply, Fixtures)
{
    // Only the first line of each fixture is parsed, and the fixture whose code lies on a later
    // line gives an empty code.
    EXPECT_EQ(ParsePostalReply(SplitLines(Fixture("postal_first_line.xml")).front()), "\x81\xA7"
                                                                                      "101-0041");
    EXPECT_EQ(ParsePostalReply(SplitLines(Fixture("postal_later_line.xml")).front()), "");
}

TEST(PostalUrl, PrefixFormEncodedAsUtf8)
{
    // The prefix is passed in code page 932 and must appear in the query percent-encoded as UTF-8
    // after inputWords=.
    EXPECT_EQ(PostalUrl("https://zip.example", Sjis("神田")),
              "https://zip.example/PostanWs.aspx?inputWords=%E7%A5%9E%E7%94%B0");
}

} // namespace
} // namespace lumio
