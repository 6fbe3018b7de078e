// The detail page's key scan: markers, further conditions, continuations and bounds.
#include "engine/service/placedetail.h"
#include "fixture.h"

#include "common/textops.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::Fixture;
using test::Sjis;

// The page goes through Sjis before the scan, and the rule cases pass their expected values
// through Sjis as well, so both sides compare in the same encoding. An empty stop function is
// passed on unchanged.
PlaceRow Scan(const std::string& utf8Page, const std::function<bool()>& stop = {})
{
    PlaceRow row;
    ApplyPlaceDetail(Sjis(utf8Page), row, stop);
    return row;
}

// A fixture is split into lines and reduced by DetailPageText before the scan, while Scan hands
// its text straight to ApplyPlaceDetail.
PlaceRow ScanFixture(const std::string& name)
{
    PlaceRow row;
    ApplyPlaceDetail(DetailPageText(SplitLines(Fixture(name))), row);
    return row;
}

TEST(PlaceDetail, FullFixtureFillsEveryDetailColumn)
{
    const PlaceRow row = ScanFixture("detail_full.html");
    // The later name key overrides the first; the one after the end key is not read.
    EXPECT_EQ(row[kColName], Sjis("麺屋 一 本店"));
    EXPECT_EQ(row[kColAddress], Sjis("東京都千代田区神田三丁目1-2 ビル1F"));
    EXPECT_EQ(row[kColAccess], Sjis("神田駅 徒歩3分"));
    // Expected values keep the page's escapes as they are, such as the doubled backslashes here
    // and the \/ in the links below. The scan copies values without unescaping them.
    EXPECT_EQ(row[kColIntro], Sjis(R"(こだわりの\\スープ\\)"));
    EXPECT_EQ(row[kColHours], Sjis("11:00-15:00、18:00-22:00 日曜は昼のみ 祝日休み"));
    EXPECT_EQ(row[kColHolidays], Sjis("月曜"));
    // The link values are plain ASCII, so they are compared without Sjis.
    EXPECT_EQ(row[kColHomePage], R"(https:\/\/example.jp\/)");
    EXPECT_EQ(row[kColInstagram], R"(https:\/\/instagram.example\/men)");
    EXPECT_EQ(row[kColFacebook], R"(https:\/\/facebook.example\/men)");
    EXPECT_EQ(row[kColLunchBudget], Sjis("1,000-1,999円"));
    // Columns whose key the fixture does not supply stay empty strings rather than being filled
    // with a placeholder.
    EXPECT_EQ(row[kColDinnerBudget], "");
    EXPECT_EQ(row[kColFeatures], Sjis("禁煙、カード可、駐車場"));
    EXPECT_EQ(row[kColPostalCode], "");
    EXPECT_EQ(row[kColPageUrl], "");
}

struct DetailCase {
    const char* name;
    const char* page; // UTF-8, escaped-quote form
    std::size_t column;
    const char* expected;
};

class PlaceDetailRules : public testing::TestWithParam<DetailCase> {};

TEST_P(PlaceDetailRules, Column)
{
    // An empty expected value means the scan must leave that column untouched.
    EXPECT_EQ(Scan(GetParam().page)[GetParam().column], Sjis(GetParam().expected));
}

// Several rules are pinned down here. A key counts only when it is quoted, followed by a colon,
// and matches in case. Access is taken only after a closingInfo token, and not when nearest is the
// second token. Commas inside the hours become 、. A link label containing both names goes to the
// home page, and unknown labels are dropped. The features list stops at hyg. Nothing after
// dataSource is read.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlaceDetailRules,
    testing::Values(
        DetailCase{"NameEscapedQuotes", R"(x,\"poi_name\":\"店\",y)", kColName, "店"},
        DetailCase{"NameWithoutColonIgnored", R"(x,\"poi_name_only\",y)", kColName, ""},
        DetailCase{"KeyCaseMatters", R"(x,\"Poi_name\":\"店\",y)", kColName, ""},
        DetailCase{"AddressWithGidIgnored", R"(x,\"address\":\"gid\\1\",y)", kColAddress, ""},
        DetailCase{"AccessAfterClosingInfo", R"(x,\"closingInfo\":null,\"nearest\":\"駅\",y)", kColAccess, "駅"},
        DetailCase{"AccessWithoutClosingInfo", R"(x,\"other\":null,\"nearest\":\"駅\",y)", kColAccess, ""},
        DetailCase{"AccessAtIndexOne", R"(closingInfo,\"nearest\":\"駅\",y)", kColAccess, ""},
        DetailCase{"IntroAfterCatchCopy", R"(x,\"catchCopy\":1,\"description\":\"紹介\",y)", kColIntro, "紹介"},
        DetailCase{"HoursCutByCommaStopAtNextKey", R"(x,\"businessHoursText\":\"11-15,18-22\",\"k\":1,z,y)", kColHours,
                   "11-15、18-22"},
        DetailCase{"HoursNeverTakeTheLastToken", R"(x,\"businessHoursText\":\"11-15,18-22)", kColHours, "11-15"},
        DetailCase{"HolidayNeedsItsKey", R"(x,\"holiday\":\"月\",y)", kColHolidays, ""},
        DetailCase{"LinkLabelBothGoesToHomePage", R"(x,{\"label\":\"公式サイト Instagram\",\"url\":\"u1\"},y)",
                   kColHomePage, "u1"},
        DetailCase{"LinkUnknownLabelDropped", R"(x,{\"label\":\"LINE\",\"url\":\"u1\"},y)", kColHomePage, ""},
        DetailCase{"BudgetTwoThousands", R"(x,\"lunchBudget\":\"1,000-2,000円\",\"k\":1,y)", kColLunchBudget,
                   "1,000-2,000円"},
        DetailCase{"BudgetNull", R"(x,\"dinnerBudget\":null,\"k\":1,y)", kColDinnerBudget, ""},
        DetailCase{"FeaturesStopAtHyg",
                   R"(x,\"checkList\":[{\"label\":\"A\",{\"label\":\"B\",\"hyg\":{\"label\":\"C\",y)", kColFeatures,
                   "A、B"},
        DetailCase{"ScanEndsAtDataS", R"(x,\"dataSource\":1,\"poi_name\":\"店\",y)", kColName, ""}),
    [](const testing::TestParamInfo<DetailCase>& row) { return std::string(row.param.name); });

TEST(PlaceDetail, FeatureListTakesAtMostNineteenFurtherTokens)
{
    // The list opens with L0, and the loop adds L1 to L20. The scan must keep L19 and lose L20,
    // which is 19 tokens after the first label.
    std::string page = R"(x,\"checkList\":[{\"label\":\"L0\")";
    for (int n = 1; n <= 20; ++n)
        page += R"(,{\"label\":\"L)" + std::to_string(n) + R"(\")";
    // The trailing tokens keep L20 away from the end of the page. Its absence then comes from the
    // token limit, not from the rule that the last token is never taken.
    page += ",y,z";
    const std::string features = Scan(page)[kColFeatures];
    EXPECT_NE(features.find("L19"), std::string::npos);
    EXPECT_EQ(features.find("L20"), std::string::npos);
}

TEST(PlaceDetail, StopEndsTheScanAfterTheCurrentToken)
{
    int polls = 0;
    // The stop callback counts its calls and turns true on the second. The name token is filled,
    // and the address token after it never is.
    const PlaceRow row = Scan(R"(x,\"poi_name\":\"A\",\"address\":\"B\",y)", [&polls] { return ++polls >= 2; });
    EXPECT_EQ(row[kColName], Sjis("A"));
    EXPECT_EQ(row[kColAddress], "");
}

TEST(PlaceDetail, UrlsEncodeThePlaceId)
{
    EXPECT_EQ(PlaceDetailUrl("https://p.example", "G1"), "https://p.example/v3/place/G1");
    // The place id is percent-encoded into the gid query, so "/" becomes %2F and "?" becomes %3F.
    // A plain id such as G1 appears unchanged in the detail URL.
    EXPECT_EQ(PlacePageUrl("https://w.example", "a/b?c"), "https://w.example/place?gid=a%2Fb%3Fc");
}

} // namespace
} // namespace lumio
