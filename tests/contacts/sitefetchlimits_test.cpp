#include "engine/contacts/sitefetcher.h"

#include "casename.h"
#include "fakeservice.h"
#include "localsitefetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

namespace {

LUMIO_PRINT_CASES_BY_NAME()

using lumio::contacts::FetchPage;
using lumio::contacts::FetchResult;
using lumio::test::FakeReply;
using lumio::test::FakeService;
using lumio::test::Fault;
using lumio::test::RecordedRequest;
using Outcome = FetchResult::Outcome;
using namespace std::chrono_literals;

// Far shorter than the 15 s default yet far longer than the short deadlines the tests of the
// deadline set: a fetch that ends by its deadline ends well before this.
constexpr auto kWellBeforeTheDefaultDeadline = 5s;

// gzip (mtime 0) of a small Japanese page, and of 65536 bytes of "a".
constexpr char kGzipPage[] =
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xb3\xc9\x28\xc9\xcd\xb1\xb3\x49\xca\x4f\xa9\xb4\xb3\xc9"
    "\x30\xb4\x7b\xdc\xd8\xf5\x74\x6a\xff\xe3\xc6\x96\xa7\x13\x3a\x1e\x37\x01\x19\xb3\x6d\xf4\x81\xc2"
    "\x36\x05\x76\x4f\xa7\x6d\x7b\xb6\x74\xed\xb3\x99\x4d\x2f\xa7\x4d\x56\x30\x34\xb0\x32\x30\x78\xdc"
    "\x30\xc7\xd0\x02\x48\xdb\xe8\x17\xd8\xd9\xe8\x43\x8c\xd0\x07\x9b\x07\x00\xbd\x26\x72\x31\x56\x00"
    "\x00\x00";
constexpr char kPlainPage[] = "<html><body><h1>お問い合わせ</h1><p>営業時間 10:00〜18:00</p></body></html>";
constexpr char kGzipManyA[] =
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xed\xc1\x81\x00\x00\x00\x00\x80\x20\xd6\xfd\x25\x16\xa9"
    "\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x6a\xff\x91\x20\xc3\x00\x00\x01"
    "\x00";

template <std::size_t N>
std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

std::string Numbered(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; text.size() < count; ++i)
        text += std::to_string(i) + ' ';
    text.resize(count);
    return text;
}

// The limits of one fetch: body size, decoding, broken answers, time and cancel.
class SiteFetchLimitTest : public lumio::test::LocalSiteFetch {};

struct BodyCase {
    const char* name;
    std::size_t bodyBytes;
    std::size_t limit;
    bool chunked;
};

class SiteFetchBodyTest : public SiteFetchLimitTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(SiteFetchBodyTest, KeepsTheBodyUpToTheLimit)
{
    const BodyCase& row = GetParam();
    const std::string body = Numbered(row.bodyBytes);
    FakeReply reply = FakeReply::Html(200, body);
    reply.chunked = row.chunked;
    site.Serve("/", reply);
    settings.maxBodyBytes = row.limit;
    FetchResult result = Fetch("/");
    EXPECT_EQ(result.outcome, Outcome::Answered) << result.reason;
    EXPECT_EQ(result.status, 200);
    const bool cut = row.bodyBytes > row.limit;
    EXPECT_EQ(result.bodyCut, cut);
    EXPECT_EQ(result.body, body.substr(0, row.limit));
}

INSTANTIATE_TEST_SUITE_P(Rows, SiteFetchBodyTest,
                         ::testing::Values(BodyCase{"Exactly", 4096, 4096, false},
                                           BodyCase{"OneOver", 4097, 4096, false},
                                           BodyCase{"FarOver", 3 << 20, 1 << 20, false},
                                           BodyCase{"FarOverChunked", 1 << 20, 5000, true},
                                           BodyCase{"NoRoomAtAll", 10, 0, false}, BodyCase{"Empty", 0, 100, false}),
                         lumio::test::CaseName());

TEST_F(SiteFetchLimitTest, DecodesAGzipBody)
{
    site.Serve("/", FakeReply::Html(200, Bytes(kGzipPage)).WithHeader("Content-Encoding", "gzip"));
    FetchResult result = Fetch("/");
    EXPECT_EQ(result.outcome, Outcome::Answered) << result.reason;
    EXPECT_EQ(result.body, kPlainPage);
    EXPECT_FALSE(result.bodyCut);
    auto requests = site.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].Header("Accept-Encoding").value_or("").find("gzip"), std::string::npos);
}

// 97 bytes on the wire, 65536 decoded: the limit counts what the page really holds.
TEST_F(SiteFetchLimitTest, TheLimitCountsDecodedBytes)
{
    site.Serve("/", FakeReply::Html(200, Bytes(kGzipManyA)).WithHeader("Content-Encoding", "gzip"));
    settings.maxBodyBytes = 1000;
    FetchResult result = Fetch("/");
    EXPECT_EQ(result.outcome, Outcome::Answered) << result.reason;
    EXPECT_TRUE(result.bodyCut);
    EXPECT_EQ(result.body, std::string(1000, 'a'));
}

struct FaultCase {
    const char* name;
    Fault fault;
};

class SiteFetchFaultTest : public SiteFetchLimitTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SiteFetchFaultTest, ABrokenAnswerIsNoAnswer)
{
    site.Serve("/", FakeReply::Failing(GetParam().fault, std::string(5000, 'x'), 100));
    FetchResult result = Fetch("/");
    EXPECT_EQ(result.outcome, Outcome::NoAnswer);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_TRUE(result.body.empty());
    EXPECT_EQ(site.RequestCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, SiteFetchFaultTest,
                         ::testing::Values(FaultCase{"CloseBeforeAnswer", Fault::CloseBeforeAnswer},
                                           FaultCase{"ResetBeforeAnswer", Fault::ResetBeforeAnswer},
                                           FaultCase{"CloseMidBody", Fault::CloseMidBody},
                                           FaultCase{"ResetMidBody", Fault::ResetMidBody}),
                         lumio::test::CaseName());

TEST_F(SiteFetchLimitTest, ARefusedConnectionIsNoAnswer)
{
    FetchResult result = FetchPage(FakeService::RefusedOrigin() + "/", settings);
    EXPECT_EQ(result.outcome, Outcome::NoAnswer);
    EXPECT_FALSE(result.reason.empty());
}

TEST_F(SiteFetchLimitTest, ASilentSiteEndsAtTheDeadline)
{
    site.Serve("/", FakeReply::Failing(Fault::StallBeforeAnswer));
    settings.deadline = 300ms;
    const auto start = std::chrono::steady_clock::now();
    FetchResult result = Fetch("/");
    EXPECT_EQ(result.outcome, Outcome::NoAnswer);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kWellBeforeTheDefaultDeadline);
    EXPECT_EQ(site.RequestCount(), 1u);
}

// Bytes keep coming, so only a deadline on the whole request ends it.
TEST_F(SiteFetchLimitTest, ATricklingSiteEndsAtTheDeadline)
{
    site.Serve("/", FakeReply::Trickling(std::string(100, 'x'), 100ms));
    settings.deadline = 700ms;
    const auto start = std::chrono::steady_clock::now();
    FetchResult result = Fetch("/");
    EXPECT_EQ(result.outcome, Outcome::NoAnswer);
    EXPECT_TRUE(result.body.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, kWellBeforeTheDefaultDeadline);
}

// Each hop alone fits in the deadline, both together do not: the redirect gets what is left.
TEST_F(SiteFetchLimitTest, TheDeadlineCoversTheWholeRedirectChain)
{
    FakeReply slowRedirect = FakeReply::Trickling("move", 150ms);
    slowRedirect.status = 302;
    slowRedirect.WithHeader("Location", "/next");
    site.Serve("/", slowRedirect);
    site.Serve("/next", FakeReply::Trickling("page", 150ms));
    settings.deadline = 1000ms;
    FetchResult result = Fetch("/");
    EXPECT_EQ(result.outcome, Outcome::NoAnswer);
    EXPECT_EQ(site.RequestsTo("/next").size(), 1u);
}

TEST_F(SiteFetchLimitTest, CancelWhileWaitingEndsTheFetch)
{
    std::atomic<bool> cancel{false};
    site.Handle("/", [&cancel](const RecordedRequest&) {
        cancel.store(true);
        return FakeReply::Failing(Fault::StallBeforeAnswer);
    });
    FetchResult result = FetchPage(site.Url("/"), settings, &cancel);
    EXPECT_EQ(result.outcome, Outcome::Cancelled);
    EXPECT_TRUE(result.body.empty());
}

TEST_F(SiteFetchLimitTest, CancelledBeforeTheStartAsksNothing)
{
    site.Serve("/", FakeReply::Html(200, "page"));
    std::atomic<bool> cancel{true};
    EXPECT_EQ(FetchPage(site.Url("/"), settings, &cancel).outcome, Outcome::Cancelled);
    EXPECT_EQ(site.RequestCount(), 0u);
}

} // namespace
