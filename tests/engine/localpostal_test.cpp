// The postal code of an address found in the town file the build makes (db/towns.db),
// with real rows of data/towns/postal.tsv: the folding of names and the town data's
// lists and postal lookups it stands on, the split of the address, and the answer.
#include "engine/service/postalcode.h"
#include "engine/towns/localpostal.h"
#include "fixture.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::Sjis;

// A function-local static opens the towns database at LUMIO_TOWNS_DB once, on first use, and every
// test below shares it; they only reach it through const references, so no test changes what
// another sees.
const TownData& ShippedTowns()
{
    static const TownData data(LUMIO_TOWNS_DB);
    return data;
}

// What the postal service's answer gives for `code` ("160-0021"), code page 932.
std::string ServiceForm(const std::string& code)
{
    // Wraps the code in the reply shape ParsePostalReply reads, so a local answer can be compared
    // with exactly the bytes the service path would yield for the same code.
    return ParsePostalReply("<Results><ZipCode>" + code + "</ZipCode></Results>");
}

// One row of the fold table: the case name, the text given and the text expected back.
struct FoldCase {
    const char* name;
    const char* text;
    const char* folded;
};

class FoldTownNameTest : public testing::TestWithParam<FoldCase> {};

// The rows show that only ヶ becomes ケ: ヵ is left alone, several ヶ in one name all change, an empty
// name stays empty, and bytes that are not UTF-8 come back unchanged rather than dropped.
TEST_P(FoldTownNameTest, ReadsSmallKeAsKe)
{
    EXPECT_EQ(FoldTownName(GetParam().text), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(Rows, FoldTownNameTest,
                         testing::Values(FoldCase{"SmallKe", "茅ヶ崎", "茅ケ崎"}, FoldCase{"Ke", "茅ケ崎", "茅ケ崎"},
                                         FoldCase{"Several", "ヶヶ丘ヶ", "ケケ丘ケ"},
                                         FoldCase{"SmallKaStays", "三ヵ所", "三ヵ所"}, FoldCase{"Empty", "", ""},
                                         FoldCase{"NotUtf8Kept", "\x83\x96\xFF", "\x83\x96\xFF"}),
                         test::CaseName());

TEST(TownDataLists, PrefecturesAndTheirMunicipalities)
{
    const TownData& data = ShippedTowns();
    // The full list holds 47 names in a fixed order, 北海道 first, 沖縄県 last and 東京都 at index 12.
    ASSERT_EQ(data.Prefectures().size(), 47u);
    EXPECT_EQ(data.Prefectures().front(), "北海道");
    EXPECT_EQ(data.Prefectures()[12], "東京都");
    EXPECT_EQ(data.Prefectures().back(), "沖縄県");

    // Membership is checked instead of the whole list, so further rows in the data leave the test
    // standing; only the first entry's place is fixed.
    const std::vector<std::string> tokyo = data.MunicipalitiesOf("東京都");
    EXPECT_EQ(tokyo.front(), "千代田区");
    for (const char* name : {"新宿区", "利島村"})
        EXPECT_NE(std::find(tokyo.begin(), tokyo.end(), name), tokyo.end()) << name;
    const std::vector<std::string> hokkaido = data.MunicipalitiesOf("北海道");
    EXPECT_NE(std::find(hokkaido.begin(), hokkaido.end(), "札幌市中央区"), hokkaido.end());
    // A designated city is searched and addressed by its wards only.
    EXPECT_EQ(std::find(hokkaido.begin(), hokkaido.end(), "札幌市"), hokkaido.end());
    // A name must match a prefecture exactly: 東京 without 都 gives an empty list, not a prefix
    // match.
    EXPECT_TRUE(data.MunicipalitiesOf("東京").empty());
}

// `codes` holds every code the data has for the town, in the order returned; `longerTown` says
// whether another town of the same municipality begins with this town's name.
struct PostalCase {
    const char* name;
    const char* prefecture;
    const char* municipality;
    const char* town;
    std::vector<std::string> codes;
    bool longerTown;
};

class PostalLookupTest : public testing::TestWithParam<PostalCase> {};

TEST_P(PostalLookupTest, CodesAndLongerTowns)
{
    const PostalCase& row = GetParam();
    // An empty town asks for the municipality's own code (1600000 for 新宿区), and it counts as
    // beginning longer towns because every town name begins with the empty name.
    EXPECT_EQ(ShippedTowns().PostalCodesOf(row.prefecture, row.municipality, row.town), row.codes);
    EXPECT_EQ(ShippedTowns().OtherPostalTownBeginsWith(row.prefecture, row.municipality, row.town), row.longerTown);
}

// パルプ町 begins パルプ町１条, so it reports a longer town while パルプ町１条 itself does not; 戸山 shows two codes
// coming back in ascending order.
INSTANTIATE_TEST_SUITE_P(
    Rows, PostalLookupTest,
    testing::Values(PostalCase{"OneCode", "東京都", "新宿区", "歌舞伎町", {"1600021"}, false},
                    PostalCase{"TwoCodes", "東京都", "新宿区", "戸山", {"1620052", "1690052"}, false},
                    PostalCase{"BeginsLongerTowns", "北海道", "旭川市", "パルプ町", {"0700013"}, true},
                    PostalCase{"LongerTownItself", "北海道", "旭川市", "パルプ町１条", {"0700011"}, false},
                    PostalCase{"MunicipalityOwnCode", "東京都", "新宿区", "", {"1600000"}, true},
                    PostalCase{"SmallKeInTheData", "神奈川県", "茅ケ崎市", "茅ケ崎", {"2530041"}, false},
                    PostalCase{"UnknownTown", "東京都", "新宿区", "どこにもない町", {}, false},
                    PostalCase{"UnknownMunicipality", "東京都", "どこか市", "本町", {}, false}),
    test::CaseName());

struct LocalCase {
    const char* name;
    const char* prefix; // UTF-8, as PostalQueryPrefix leaves it
    const char* code;   // "" when the service has to be asked
};

class LocalPostalCodeTest : public testing::TestWithParam<LocalCase> {};

TEST_P(LocalPostalCodeTest, AnswersOnlyWhereTheDataHoldsOneCode)
{
    const LocalCase& row = GetParam();
    // The prefix is turned into code page 932 bytes first, the form PostalQueryPrefix produces,
    // because LocalPostalCode is fed what that function leaves.
    const std::optional<std::string> code = LocalPostalCode(ShippedTowns(), Sjis(row.prefix));
    // An empty expected code means no local answer; value_or puts any unexpected answer into the
    // failure message.
    if (*row.code == '\0') {
        EXPECT_EQ(code, std::nullopt) << code.value_or("");
    } else {
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, ServiceForm(row.code));
    }
}

// An answer comes only where the data holds exactly one code and no other town begins with the
// name; a county (郡) between prefecture and municipality is passed over, while 郡山市 and 蒲郡市 are
// cities whose names merely contain 郡.
INSTANTIATE_TEST_SUITE_P(Rows, LocalPostalCodeTest,
                         testing::Values(LocalCase{"UniqueTown", "東京都新宿区歌舞伎町", "160-0021"},
                                         LocalCase{"TownWithTwoCodes", "東京都新宿区戸山", ""},
                                         LocalCase{"TownThatBeginsLongerTowns", "北海道旭川市パルプ町", ""},
                                         LocalCase{"TheLongerTownItself", "北海道旭川市パルプ町１条", "070-0011"},
                                         LocalCase{"UnknownTown", "東京都新宿区どこにもない町", ""},
                                         LocalCase{"EmptyTown", "東京都新宿区", ""},
                                         LocalCase{"NoPrefecture", "新宿区歌舞伎町", ""},
                                         LocalCase{"UnknownMunicipality", "東京都どこか市本町", ""},
                                         LocalCase{"DesignatedCityWard", "北海道札幌市中央区円山西町", "064-0944"},
                                         LocalCase{"CountyBeforeTheTown", "北海道虻田郡倶知安町北一条東", "044-0001"},
                                         LocalCase{"CountyAndKeInTheTown", "北海道樺戸郡月形町月ケ杜", "061-0529"},
                                         LocalCase{"CountyWithoutMunicipality", "北海道虻田郡どこか町本町", ""},
                                         LocalCase{"KoriyamaIsACity", "福島県郡山市笹川", "963-0108"},
                                         LocalCase{"GamagoriIsACity", "愛知県蒲郡市坂本町", "443-0001"},
                                         LocalCase{"KeForSmallKe", "神奈川県茅ケ崎市茅ケ崎", "253-0041"},
                                         LocalCase{"SmallKeAsTheDataWrites", "神奈川県茅ヶ崎市茅ヶ崎", "253-0041"}),
                         test::CaseName());

TEST(LocalPostalCode, WholeAddressThroughTheQueryPrefix)
{
    // The block numbers after the town, 一丁目1-1, are cut away, leaving prefecture, municipality and
    // town.
    const std::string prefix = PostalQueryPrefix(Sjis("東京都新宿区歌舞伎町一丁目1-1"));
    ASSERT_EQ(prefix, Sjis("東京都新宿区歌舞伎町"));
    // The literal is split in two because a hex escape runs on through every hex digit: written as
    // one string, \xA7160 would be read as a single escape.
    EXPECT_EQ(LocalPostalCode(ShippedTowns(), prefix), "\x81\xA7"
                                                       "160-0021");
}

TEST(LocalPostalCode, BytesThatAreNoAddressGetNoAnswer)
{
    // Empty bytes, bytes that are not text, 4096 lead bytes with no trail byte, and a prefecture
    // followed by a NUL and a lone lead byte; the explicit lengths keep the embedded NUL inside
    // the strings.
    for (const std::string& bytes : {std::string(), std::string("\xFF\xFE\x81", 3), std::string(4096, '\x81'),
                                     Sjis("東京都") + std::string("\x00\x82", 2)})
        EXPECT_EQ(LocalPostalCode(ShippedTowns(), bytes), std::nullopt);
}

struct SplitCase {
    const char* name;
    const char* text;
    // std::nullopt when the text cannot be split into known parts.
    std::optional<AddressParts> parts;
};

class SplitAddressPrefixTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitAddressPrefixTest, PrefectureMunicipalityAndTown)
{
    // Unlike LocalPostalCode, the split is given the UTF-8 text directly, with no conversion to
    // code page 932.
    EXPECT_EQ(SplitAddressPrefix(ShippedTowns(), GetParam().text), GetParam().parts);
}

// The longest municipality that matches wins (札幌市中央区 over 札幌市), at most one county is passed over,
// and the municipality comes back as the list spells it while the town keeps the address's
// spelling.
INSTANTIATE_TEST_SUITE_P(
    Rows, SplitAddressPrefixTest,
    testing::Values(
        SplitCase{"Ward", "東京都新宿区歌舞伎町", AddressParts{"東京都", "新宿区", "歌舞伎町"}},
        SplitCase{"LongestWardName", "北海道札幌市中央区宮の森", AddressParts{"北海道", "札幌市中央区", "宮の森"}},
        SplitCase{"CountySkipped", "北海道虻田郡倶知安町北一条東", AddressParts{"北海道", "倶知安町", "北一条東"}},
        SplitCase{"KoriyamaNotACounty", "福島県郡山市笹川", AddressParts{"福島県", "郡山市", "笹川"}},
        SplitCase{"GamagoriNotACounty", "愛知県蒲郡市坂本町", AddressParts{"愛知県", "蒲郡市", "坂本町"}},
        SplitCase{"CountyInsideTheName", "奈良県大和郡山市九条町", AddressParts{"奈良県", "大和郡山市", "九条町"}},
        // The list's spelling of the municipality, the address's spelling of the town.
        SplitCase{"ListSpelling", "神奈川県茅ケ崎市茅ケ崎", AddressParts{"神奈川県", "茅ヶ崎市", "茅ケ崎"}},
        SplitCase{"NothingAfterTheMunicipality", "東京都新宿区", AddressParts{"東京都", "新宿区", ""}},
        SplitCase{"NoPrefecture", "新宿区歌舞伎町", std::nullopt},
        SplitCase{"NoMunicipality", "東京都どこか市", std::nullopt},
        SplitCase{"OnlyOneCountySkipped", "北海道虻田郡樺戸郡月形町", std::nullopt}),
    test::CaseName());

} // namespace
} // namespace lumio
