#include "common/download.h"

#include "casename.h"
#include "fakeservice.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <thread>

namespace {

// The stall limit of the tests that stall a reply on purpose: long enough that the part
// sent before the stall arrives first even on a busy machine.
constexpr long kStallLimitMs = 2000;
// A stalled download must end by its own limit, far sooner than the default two minutes.
constexpr auto kWellBeforeTheDefaultLimit = std::chrono::seconds(60);

LUMIO_PRINT_CASES_BY_NAME()

using lumio::DownloadOptions;
using lumio::DownloadToFile;
using lumio::test::FakeReply;
using lumio::test::FakeService;
using lumio::test::Fault;
using lumio::test::ReadFileBytes;
using lumio::test::TempDir;
using lumio::test::WriteFileBytes;

constexpr const char* kDesktopAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:73.0) Gecko/20100101 Firefox/73.0";
constexpr const char* kMobileAgent =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 11_0_1 like Mac OS X) AppleWebKit/604.1.38 (KHTML, like Gecko) "
    "Version/11.0 Mobile/15A402 Safari/604.1";

// Bytes 1..255 over and over: no zero byte, every other value present.
std::string NonZeroBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(1 + i % 255);
    return bytes;
}

class DownloadTest : public ::testing::Test {
protected:
    bool Download(const std::string& pathAndQuery)
    {
        return DownloadToFile(service.Url(pathAndQuery), target.string(), options);
    }

    FakeService service;
    TempDir dir;
    std::filesystem::path target = dir / "tmp.dat";
    // Generous: nothing stalls unless a test makes it, and a busy machine must not turn a
    // healthy reply into a stall. Tests of the stall limit set their own.
    DownloadOptions options{"https://search.example.jp", 60000};
};

struct AgentCase {
    friend void PrintTo(const AgentCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    const char* pathAndQuery;
    const char* agent;
};

class DownloadAgentTest : public DownloadTest, public ::testing::WithParamInterface<AgentCase> {};

TEST_P(DownloadAgentTest, ChoosesTheUserAgentByPlaceInTheUrl)
{
    service.ServePrefix("/", FakeReply::Text("ok"));
    ASSERT_TRUE(Download(GetParam().pathAndQuery));
    auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, GetParam().pathAndQuery);
    EXPECT_EQ(requests[0].Header("User-Agent").value_or(""), GetParam().agent);
}

INSTANTIATE_TEST_SUITE_P(Urls, DownloadAgentTest,
                         ::testing::Values(AgentCase{"PlaceDetail", "/v3/place/abc123?opt=1", kMobileAgent},
                                           AgentCase{"Search", "/proxy/search?query=%E6%9D%B1&sort=default",
                                                     kDesktopAgent},
                                           AgentCase{"HomePage", "/", kDesktopAgent},
                                           AgentCase{"PostalCode", "/PostanWs.aspx?inputWords=%93%8C", kDesktopAgent},
                                           AgentCase{"PlacePageNotData", "/place?gid=abc", kDesktopAgent}),
                         lumio::test::CaseName());

TEST_F(DownloadTest, SendsExactlyTheFixedHeaderBlockInOrder)
{
    service.Serve("/proxy/search", FakeReply::Text("ok"));
    ASSERT_TRUE(Download("/proxy/search?query=a"));
    auto request = service.Requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.version, "HTTP/1.1");

    // Host and User-Agent come first from the HTTP layer; a Cookie line may join when the
    // process holds cookies for the host. Everything else is the fixed block.
    std::vector<std::string> lines;
    for (const auto& [name, value] : request.headers) {
        if (name != "Cookie")
            lines.push_back(name + ": " + value);
    }
    const std::vector<std::string> expected = {
        "Host: 127.0.0.1:" + std::to_string(service.Port()),
        std::string("User-Agent: ") + kDesktopAgent,
        "Accept: */*",
        "Accept-Language: ja,en-US;q=0.7,en;q=0.3",
        "Accept-Encoding: none",
        "Referer: https://search.example.jp/search/advanced",
        "Connection: keep-alive",
    };
    EXPECT_EQ(lines, expected);
}

struct BodyCase {
    friend void PrintTo(const BodyCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    FakeReply reply;
    std::string stored;
};

class DownloadBodyTest : public DownloadTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(DownloadBodyTest, StoresTheRawBodyOverTheEarlierFile)
{
    WriteFileBytes(target, "an earlier, longer body that must not survive");
    service.Serve("/r", GetParam().reply);
    EXPECT_TRUE(Download("/r"));
    EXPECT_EQ(ReadFileBytes(target), GetParam().stored);
}

// A gzip member header (its zero bytes made non-zero, which the zero-byte rule would cut)
// and deflate bytes: decoding it would fail or change it.
const std::string kGzipLooking = "\x1f\x8b\x08\x08\x01\x02\x03\x04\x02\x03\xcb\x48\xcd\xc9\xc9\x07\x01";

FakeReply Chunked(std::string body)
{
    FakeReply reply = FakeReply::Text(std::move(body));
    reply.chunked = true;
    return reply;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, DownloadBodyTest,
    ::testing::Values(BodyCase{"Body2500", FakeReply::Text(NonZeroBytes(2500)), NonZeroBytes(2500)},
                      BodyCase{"Chunked2500", Chunked(NonZeroBytes(2500)), NonZeroBytes(2500)},
                      BodyCase{"EmptyBodyTruncates", FakeReply::Text(""), ""},
                      BodyCase{"GzipStoredUndecoded",
                               FakeReply::Text(kGzipLooking, "text/plain").WithHeader("Content-Encoding", "gzip"),
                               kGzipLooking},
                      BodyCase{"ErrorStatusBodyStored", FakeReply::Html(500, "<html>server error</html>"),
                               "<html>server error</html>"},
                      BodyCase{"NotFoundBodyStored", FakeReply::Html(404, "<p>none</p>"), "<p>none</p>"},
                      BodyCase{"ZeroByteDropsRestOfItsRead",
                               FakeReply::Text(std::string(1000, 'a') + std::string(300, 'b') + std::string(1, '\0')
                                               + std::string(699, 'x') + std::string(500, 'c')),
                               std::string(1000, 'a') + std::string(300, 'b') + std::string(500, 'c')},
                      BodyCase{"ZeroByteInLastShortRead",
                               FakeReply::Text(std::string(1000, 'a') + "bc" + std::string(1, '\0') + "de"),
                               std::string(1000, 'a') + "bc"}),
    lumio::test::CaseName());

TEST_F(DownloadTest, SendsCookiesOfEarlierAnswersBack)
{
    service.Serve("/", FakeReply::Text("home").WithHeader("Set-Cookie", "lumiotest=k7Q2; Path=/"));
    service.ServePrefix("/proxy/", FakeReply::Text("reply"));
    ASSERT_TRUE(Download("/"));
    ASSERT_TRUE(Download("/proxy/search?x=1"));
    auto later = service.RequestsTo("/proxy/").at(0);
    EXPECT_NE(later.Header("Cookie").value_or("").find("lumiotest=k7Q2"), std::string::npos);
}

TEST_F(DownloadTest, FollowsARedirectAndStoresOnlyTheFinalBody)
{
    service.Serve("/old", FakeReply::Redirect("/new?b=2"));
    service.Serve("/new", FakeReply::Text("final body"));
    ASSERT_TRUE(Download("/old?a=1"));
    EXPECT_EQ(ReadFileBytes(target), "final body");
    auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/new?b=2");
    EXPECT_EQ(requests[1].Header("Referer").value_or(""), "https://search.example.jp/search/advanced");
}

TEST_F(DownloadTest, UsesAFreshConnectionForEveryDownload)
{
    service.ServePrefix("/", FakeReply::Text("ok"));
    ASSERT_TRUE(Download("/a"));
    ASSERT_TRUE(Download("/b"));
    auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].connection, requests[1].connection);
}

struct NoAnswerCase {
    friend void PrintTo(const NoAnswerCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    bool fileExists;
    // Returns the URL to fetch; may program the service.
    std::string (*prepare)(FakeService&);
};

class DownloadNoAnswerTest : public DownloadTest, public ::testing::WithParamInterface<NoAnswerCase> {};

TEST_P(DownloadNoAnswerTest, LeavesTheTargetUntouchedAndReportsFailure)
{
    const std::string earlier = "body of the previous download";
    if (GetParam().fileExists)
        WriteFileBytes(target, earlier);
    options.timeoutMs = 300;
    const std::string url = GetParam().prepare(service);

    EXPECT_FALSE(DownloadToFile(url, target.string(), options));
    if (GetParam().fileExists)
        EXPECT_EQ(ReadFileBytes(target), earlier);
    else
        EXPECT_FALSE(std::filesystem::exists(target));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DownloadNoAnswerTest,
    ::testing::Values(
        NoAnswerCase{"RefusedKeepsEarlierFile", true, [](FakeService&) { return FakeService::RefusedOrigin() + "/"; }},
        NoAnswerCase{"RefusedCreatesNoFile", false, [](FakeService&) { return FakeService::RefusedOrigin() + "/"; }},
        NoAnswerCase{"ClosedBeforeAnswer", true,
                     [](FakeService& s) {
                         s.Serve("/c", FakeReply::Failing(Fault::CloseBeforeAnswer));
                         return s.Url("/c");
                     }},
        NoAnswerCase{"ResetBeforeAnswer", true,
                     [](FakeService& s) {
                         s.Serve("/r", FakeReply::Failing(Fault::ResetBeforeAnswer));
                         return s.Url("/r");
                     }},
        NoAnswerCase{"StalledBeforeAnswer", true,
                     [](FakeService& s) {
                         s.Serve("/s", FakeReply::Failing(Fault::StallBeforeAnswer));
                         return s.Url("/s");
                     }},
        NoAnswerCase{"RedirectToRefusedHost", true,
                     [](FakeService& s) {
                         s.Serve("/moved", FakeReply::Redirect(FakeService::RefusedOrigin() + "/gone"));
                         return s.Url("/moved");
                     }},
        NoAnswerCase{"NotHttp", true, [](FakeService&) { return std::string("file:///etc/hostname"); }}),
    lumio::test::CaseName());

struct BrokenBodyCase {
    friend void PrintTo(const BrokenBodyCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    Fault fault;
};

class DownloadBrokenBodyTest : public DownloadTest, public ::testing::WithParamInterface<BrokenBodyCase> {};

TEST_P(DownloadBrokenBodyTest, KeepsWhatArrivedAndCountsAsAnswered)
{
    WriteFileBytes(target, "earlier");
    if (GetParam().fault == Fault::StallMidBody)
        options.timeoutMs = kStallLimitMs;
    const std::string body = NonZeroBytes(3000);
    service.Serve("/b", FakeReply::Failing(GetParam().fault, body, 1200));

    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(Download("/b"));
    const auto elapsed = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(ReadFileBytes(target), body.substr(0, 1200));
    EXPECT_LT(elapsed, kWellBeforeTheDefaultLimit);
}

INSTANTIATE_TEST_SUITE_P(Faults, DownloadBrokenBodyTest,
                         ::testing::Values(BrokenBodyCase{"Reset", Fault::ResetMidBody},
                                           BrokenBodyCase{"Closed", Fault::CloseMidBody},
                                           BrokenBodyCase{"Stalled", Fault::StallMidBody}),
                         lumio::test::CaseName());

TEST_F(DownloadTest, AbandonsAStalledServerAfterTheConfiguredTime)
{
    options.timeoutMs = kStallLimitMs;
    service.Serve("/s", FakeReply::Failing(Fault::StallMidBody, NonZeroBytes(100), 10));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(Download("/s"));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_GE(elapsed, std::chrono::milliseconds(kStallLimitMs));
    EXPECT_LT(elapsed, kWellBeforeTheDefaultLimit);
}

TEST_F(DownloadTest, ReportsFailureWhenTheTargetCannotBeCreated)
{
    service.Serve("/", FakeReply::Text("body"));
    EXPECT_FALSE(DownloadToFile(service.Url("/"), (dir / "no-such-folder" / "tmp.dat").string(), options));
}

TEST_F(DownloadTest, SeveralThreadsDownloadAtOnce)
{
    constexpr int kThreads = 4;
    service.HandlePrefix("/t/", [](const lumio::test::RecordedRequest& request) {
        return FakeReply::Text(request.path + std::string(1500, '.'));
    });
    std::vector<std::thread> threads;
    std::vector<int> answered(kThreads, 0);
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            answered[i] =
                DownloadToFile(service.Url("/t/" + std::to_string(i)), (dir / std::to_string(i)).string(), options);
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_TRUE(answered[i]) << i;
        EXPECT_EQ(ReadFileBytes(dir / std::to_string(i)), "/t/" + std::to_string(i) + std::string(1500, '.'));
    }
}

} // namespace
