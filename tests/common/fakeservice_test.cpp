// The fake network service itself, driven through the program's download.
#include "common/download.h"

#include "casename.h"
#include "fakeservice.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

LUMIO_PRINT_CASES_BY_NAME()

using lumio::test::FakeReply;
using lumio::test::FakeService;
using lumio::test::ReadFileBytes;
using lumio::test::RecordedRequest;
using lumio::test::TempDir;

class FakeServiceTest : public ::testing::Test {
protected:
    std::string Fetch(const std::string& pathAndQuery)
    {
        std::filesystem::remove(file);
        EXPECT_TRUE(lumio::DownloadToFile(service.Url(pathAndQuery), file.string(), {"https://s.example.jp", 5000}));
        return ReadFileBytes(file);
    }

    FakeService service;
    TempDir dir;
    std::filesystem::path file = dir / "body";
};

struct RouteCase {
    const char* name;
    const char* pathAndQuery;
    const char* body;
    friend void PrintTo(const RouteCase& row, std::ostream* out) { *out << row.name; }
};

class FakeServiceRouteTest : public FakeServiceTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(FakeServiceRouteTest, PicksExactRouteThenLongestPrefix)
{
    service.Serve("/", FakeReply::Text("home"));
    service.ServePrefix("/v3/", FakeReply::Text("v3"));
    service.ServePrefix("/v3/place/", FakeReply::Text("place"));
    service.Serve("/v3/place/exact", FakeReply::Text("exact"));
    EXPECT_EQ(Fetch(GetParam().pathAndQuery), GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(Paths, FakeServiceRouteTest,
                         ::testing::Values(RouteCase{"Home", "/?x=1", "home"}, RouteCase{"Prefix", "/v3/other", "v3"},
                                           RouteCase{"LongerPrefix", "/v3/place/abc", "place"},
                                           RouteCase{"ExactBeatsPrefix", "/v3/place/exact?gid=1", "exact"},
                                           RouteCase{"NoRoute", "/nothing", ""},
                                           RouteCase{"ExactIsNotPrefix", "/home/more", ""}),
                         lumio::test::CaseName());

TEST_F(FakeServiceTest, SendsRepliesOfARouteInOrderAndRepeatsTheLast)
{
    service.Serve("/proxy/search", FakeReply::Text("first"));
    service.Serve("/proxy/search", FakeReply::Text("second"));
    EXPECT_EQ(Fetch("/proxy/search"), "first");
    EXPECT_EQ(Fetch("/proxy/search"), "second");
    EXPECT_EQ(Fetch("/proxy/search"), "second");
}

TEST_F(FakeServiceTest, RecordsEveryRequestInArrivalOrderWithItsRawQuery)
{
    service.Handle("/PostanWs.aspx",
                   [](const RecordedRequest& request) { return FakeReply::Text("q=" + request.query); });
    EXPECT_EQ(Fetch("/PostanWs.aspx?inputWords=%E6%9D%B1+a"), "q=inputWords=%E6%9D%B1+a");
    Fetch("/other");
    auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].sequence, 0u);
    EXPECT_EQ(requests[0].path, "/PostanWs.aspx");
    EXPECT_EQ(requests[0].query, "inputWords=%E6%9D%B1+a");
    EXPECT_EQ(requests[1].sequence, 1u);
    EXPECT_EQ(service.RequestsTo("/Postan").size(), 1u);
    service.ClearRequests();
    EXPECT_EQ(service.RequestCount(), 0u);
}

} // namespace
