// The search reply's record walk, the home page's id and the search URLs.
#include "engine/service/placesearch.h"
#include "fixture.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::Fixture;
using test::Sjis;

std::string FirstLineOf(const std::string& text)
{
    // When there is no '\n', find returns npos and substr keeps the whole text. The line then goes
    // through Sjis.
    return Sjis(text.substr(0, text.find('\n')));
}

TEST(HomePageId, FirstLineCarriesTheIdWithTildesEncoded)
{
    // The id is taken from the first line with its tilde percent-encoded as "%7E".
    EXPECT_EQ(ParseEappid(FirstLineOf(Fixture("home.html"))), "dj0%7EzaiY");
}

TEST(HomePageId, IdOnlyOnTheSecondLineIsNotFound)
{
    // FirstLineOf has already dropped the second line, which is the only place this fixture holds
    // the id.
    EXPECT_EQ(ParseEappid(FirstLineOf(Fixture("home_second_line.html"))), "");
}

TEST(HomePageId, KeyWithoutValueOrGluedToBraceGivesNothing)
{
    // With no ":" value after the key the result is empty. A key right after "{" is not taken.
    // When the key appears twice, the first value wins.
    EXPECT_EQ(ParseEappid(R"(x,"eappid")"), "");
    EXPECT_EQ(ParseEappid(R"({"eappid":"abc"})"), "");
    EXPECT_EQ(ParseEappid(R"(x,"eappid":"first","eappid":"second")"), "first");
}

TEST(SearchReply, FixtureRecordsFillTheSearchColumns)
{
    const SearchReply reply = ParseSearchReply(FirstLineOf(Fixture("search_two.json")));
    // gidCount counts places, while records holds only the complete ones; here the two agree.
    ASSERT_EQ(reply.gidCount, 2);
    ASSERT_EQ(reply.records.size(), 2u);
    const PlaceRow& first = reply.records[0].row;
    EXPECT_EQ(reply.records[0].gid, "G1");
    EXPECT_EQ(first[kColCategory1], Sjis("ラーメン"));
    EXPECT_EQ(first[kColCategory2], Sjis("つけ麺、油そば"));
    EXPECT_EQ(first[kColTel], "03-1234-5678");
    EXPECT_EQ(first[kColPayPay], Sjis("可"));
    EXPECT_EQ(first[kColReviews], "12");
    EXPECT_EQ(first[kColRating], "4.1");
    EXPECT_EQ(first[kColLatitude], "35.6812");
    EXPECT_EQ(first[kColLongitude], "139.7671");
    const PlaceRow& second = reply.records[1].row;
    EXPECT_EQ(reply.records[1].gid, "G2");
    EXPECT_EQ(second[kColCategory1], Sjis("中華"));
    // The second record lacks these keys, so its columns stay empty rather than repeating the
    // first record's values.
    EXPECT_EQ(second[kColCategory2], "");
    EXPECT_EQ(second[kColTel], "");
    EXPECT_EQ(second[kColPayPay], "");
    EXPECT_EQ(second[kColName], "");
}

struct ReplyCase {
    const char* name;
    const char* line;
    int gidCount;
    std::vector<std::string> gids; // of the records handed to the detail step, in order
};

class SearchReplyRecords : public testing::TestWithParam<ReplyCase> {};

// The count and the records are checked apart because a place can be counted without being
// complete; MissingPaypayFlag gives a count of 2 but records only A.
TEST_P(SearchReplyRecords, CountsAndOrder)
{
    const SearchReply reply = ParseSearchReply(GetParam().line);
    EXPECT_EQ(reply.gidCount, GetParam().gidCount);
    std::vector<std::string> gids;
    for (const SearchRecord& record : reply.records)
        gids.push_back(record.gid);
    EXPECT_EQ(gids, GetParam().gids);
}

// Each line starts with "x," so the first "gid" key is not glued to "{". Only GluedGidSkipped
// places one there on purpose.
INSTANTIATE_TEST_SUITE_P(
    Rows, SearchReplyRecords,
    testing::Values(
        ReplyCase{"NoGid", R"({"Feature":[]})", 0, {}},
        ReplyCase{"TwoRecords",
                  R"(x,"gid":"A","paypayFlag":true},{"id":1,"gid":"B","paypayFlag":false}])",
                  2,
                  {"A", "B"}},
        // A record whose key is glued to "{" is passed over whole; the next one still counts.
        ReplyCase{
            "GluedGidSkipped",
            R"(x,"gid":"A","paypayFlag":true},{"gid":"Z","paypayFlag":true},{"id":2,"gid":"B","paypayFlag":true}])",
            2,
            {"A", "B"}},
        // A record without paypayFlag is never complete.
        ReplyCase{"MissingPaypayFlag", R"(x,"gid":"A","paypayFlag":true},{"id":2,"gid":"B","tel":"1"}])", 2, {"A"}},
        // An empty gid still counts as a place.
        ReplyCase{"EmptyGid", R"(x,"gid":"","paypayFlag":true})", 1, {""}},
        // The walk ends after the last counted record even when more keys follow.
        ReplyCase{"StopsAtCount", R"(x,"gid":"A","paypayFlag":true},"paypayFlag":true,"paypayFlag":true)", 1, {"A"}}),
    [](const testing::TestParamInfo<ReplyCase>& row) { return std::string(row.param.name); });

struct ColumnCase {
    const char* name;
    const char* line;
    std::size_t column;
    std::string expected; // UTF-8
};

class SearchReplyColumns : public testing::TestWithParam<ColumnCase> {};

TEST_P(SearchReplyColumns, ValueCut)
{
    // The line and the expected value both go through Sjis, so Japanese text such as "可" is
    // compared in the parser's own encoding.
    const SearchReply reply = ParseSearchReply(Sjis(GetParam().line));
    ASSERT_EQ(reply.records.size(), 1u);
    EXPECT_EQ(reply.records[0].row[GetParam().column], Sjis(GetParam().expected));
}

// A null tel in either case gives an empty cell, while a null star stays the text "null". Lat is
// found even without lon. guideInformations supplies lon as coordinates does. The Beyond case adds
// "f":6 and 7, pushing S1 past the token bound. "description" ends the subs, so S2 is not taken.
INSTANTIATE_TEST_SUITE_P(
    Rows, SearchReplyColumns,
    testing::Values(
        ColumnCase{"TelNull", R"(x,"gid":"A","tel":null,"paypayFlag":true})", kColTel, ""},
        ColumnCase{"TelNullUpperCase", R"(x,"gid":"A","tel":NULL,"paypayFlag":true})", kColTel, ""},
        ColumnCase{"TelNumber", R"(x,"gid":"A","tel":"06-1111-2222","paypayFlag":true})", kColTel, "06-1111-2222"},
        ColumnCase{"PayPayTrue", R"(x,"gid":"A","paypayFlag":true})", kColPayPay, "可"},
        ColumnCase{"PayPayFalse", R"(x,"gid":"A","paypayFlag":false})", kColPayPay, ""},
        ColumnCase{"Longitude", R"(x,"gid":"A","coordinates":{"lon":139.7,"lat":35.6},"paypayFlag":true})",
                   kColLongitude, "139.7"},
        ColumnCase{"Latitude", R"(x,"gid":"A","coordinates":{"lon":139.7,"lat":35.6},"paypayFlag":true})", kColLatitude,
                   "35.6"},
        ColumnCase{"LatitudeWithoutLon", R"(x,"gid":"A","coordinates":{"x":1,"lat":35.6},"paypayFlag":true})",
                   kColLatitude, "35.6"},
        ColumnCase{"NoLonNoLongitude", R"(x,"gid":"A","coordinates":{"x":1,"lat":35.6},"paypayFlag":true})",
                   kColLongitude, ""},
        ColumnCase{"GuideInformations", R"(x,"gid":"A","guideInformations":{"lon":1.5,"lat":2.5},"paypayFlag":true})",
                   kColLongitude, "1.5"},
        ColumnCase{"RatingKeepsNull", R"(x,"gid":"A","star":null,"paypayFlag":true})", kColRating, "null"},
        ColumnCase{"Reviews", R"(x,"gid":"A","review":"7","paypayFlag":true})", kColReviews, "7"},
        ColumnCase{"NameWithoutSubsIgnored", R"(x,"gid":"A","name":"X","other":1,"paypayFlag":true})", kColCategory1,
                   ""},
        // Sub-category names are taken within 14 tokens of the genre's name; the 15th is not.
        ColumnCase{
            "SubsWithinBound",
            R"(x,"gid":"A","name":"G","subs":[{"a":1,"b":2,"c":3,"d":4,"e":5,"name":"S1"},"t":1,"paypayFlag":true})",
            kColCategory2, "S1"},
        ColumnCase{
            "SubsBeyondBound",
            R"(x,"gid":"A","name":"G","subs":[{"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,7,"name":"S1"},"t":1,"paypayFlag":true})",
            kColCategory2, ""},
        ColumnCase{
            "SubsEndAtDescription",
            R"(x,"gid":"A","name":"G","subs":[{"i":1,"name":"S1"},"description":"d","name":"S2"},"t":1,"paypayFlag":true})",
            kColCategory2, "S1"}),
    [](const testing::TestParamInfo<ColumnCase>& row) { return std::string(row.param.name); });

TEST(SearchReply, StopRequestEndsTheCountAtThatToken)
{
    // The reply begins with a "gid" key token: the count ends right after it.
    const std::string line = R"("gid":"A","paypayFlag":true},{"i":2,"gid":"B","paypayFlag":true})";
    int polls = 0;
    // The stop test is polled, and here it returns true the first time.
    const SearchReply reply = ParseSearchReply(line, [&polls] { return ++polls >= 1; });
    // The leading "gid" is counted before the stop, but its record never completes, so none is
    // handed on.
    EXPECT_EQ(reply.gidCount, 1);
    EXPECT_TRUE(reply.records.empty());
    // A single poll shows the walk stops polling as soon as the answer is true.
    EXPECT_EQ(polls, 1);
}

TEST(SearchReply, ValuesDoNotLeakIntoTheNextRecord)
{
    const SearchReply reply =
        ParseSearchReply(R"(x,"gid":"A","tel":"1","paypayFlag":true},{"i":2,"gid":"B","paypayFlag":true})");
    ASSERT_EQ(reply.records.size(), 2u);
    EXPECT_EQ(reply.records[1].row[kColTel], "");
    EXPECT_EQ(reply.records[1].row[kColPayPay], Sjis("可"));
}

TEST(SearchUrls, PiecesInOrder)
{
    // The query suffix is kept as given, including its leading "&". The fixed parameters follow,
    // then the date and the id, which is not encoded again.
    EXPECT_EQ(SearchUrl("https://map.example", "&query=X&sort=default", "20240131", "ab%7E"),
              "https://map.example/proxy/search?&query=X&sort=default&mode=default&research=1&results=40"
              "&currentdate=20240131&device=pc&isArea=0&eappid=ab%7E");
    // The home page URL is the base with "/" appended.
    EXPECT_EQ(HomePageUrl("http://127.0.0.1:9"), "http://127.0.0.1:9/");
}

TEST(PlaceIdEncoding, OrdinaryIdsUnchangedOthersEncoded)
{
    // Letters, digits and "-._~" pass through unchanged.
    EXPECT_EQ(EncodePlaceId("aB3-._~"), "aB3-._~");
    // Every other byte becomes "%" and two uppercase hex digits, one byte at a time, as the bytes
    // 0x82 and 0xA0 show.
    EXPECT_EQ(EncodePlaceId("a/../b?x=1#y"), "a%2F..%2Fb%3Fx%3D1%23y");
    EXPECT_EQ(EncodePlaceId("a b\x82\xA0"), "a%20b%82%A0");
}

} // namespace
} // namespace lumio
