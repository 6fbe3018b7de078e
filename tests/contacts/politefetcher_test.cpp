// Every request of a polite fetch is one of its own: a redirect hop obeys the robots.txt of
// its origin (read once per origin) and waits for its host, paced by name and by address.
#include "engine/contacts/hostkeys.h"
#include "engine/contacts/politefetcher.h"

#include "casename.h"
#include "fakeservice.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

LUMIO_PRINT_CASES_BY_NAME()

using lumio::contacts::FetchResult;
using lumio::contacts::FetchSettings;
using lumio::contacts::GateClock;
using lumio::contacts::OriginGate;
using lumio::contacts::OriginRules;
using lumio::contacts::PoliteFetcher;
using lumio::test::FakeReply;
using lumio::test::FakeService;
using lumio::test::RecordedRequest;
using Outcome = FetchResult::Outcome;
using TimePoint = GateClock::TimePoint;
using namespace std::chrono_literals;

// A clock that jumps to the end of every timed wait at once and notes it, so pacing is seen
// without sleeping. A request fetched in one thread never waits for an event.
class JumpingClock final : public GateClock {
public:
    TimePoint Now() override
    {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& gateLock, TimePoint until) override
    {
        if (until == TimePoint::max()) {
            wake.wait(gateLock);
            return;
        }
        std::lock_guard lock(mutex_);
        waits_.push_back(until - now_);
        now_ = std::max(now_, until);
    }
    // The pauses waited so far, each from the moment its wait began.
    std::vector<TimePoint::duration> Waits()
    {
        std::lock_guard lock(mutex_);
        return waits_;
    }

private:
    std::mutex mutex_;
    TimePoint now_ = TimePoint() + std::chrono::hours(24);
    std::vector<TimePoint::duration> waits_;
};

std::vector<std::string> PathsAsked(const FakeService& site)
{
    std::vector<std::string> paths;
    for (const RecordedRequest& request : site.Requests())
        paths.push_back(request.path);
    return paths;
}

class PoliteFetcherTest : public ::testing::Test {
protected:
    static FetchSettings LocalSettings()
    {
        FetchSettings local;
        local.userAgent = "lumiomap/9.8.7";
        local.allowPrivateSites = true;
        return local;
    }
    FetchResult Fetch(const std::string& url) { return fetcher.Fetch(url).result; }

    FakeService site;
    FakeService other;
    JumpingClock clock;
    OriginGate gate{8, 1000ms, clock};
    FetchSettings settings = LocalSettings();
    std::atomic<bool> cancel{false};
    PoliteFetcher fetcher{settings, gate, cancel};
};

TEST_F(PoliteFetcherTest, ARedirectToAnotherHostObeysThatHostsRobotsTxt)
{
    site.Serve("/robots.txt", FakeReply::Text("User-agent: *\nDisallow:\n"));
    site.Serve("/", FakeReply::Redirect(other.Url("/")));
    other.Serve("/robots.txt", FakeReply::Text("User-agent: *\nDisallow: /\n"));
    other.Serve("/", FakeReply::Html(200, "<p>info@other.jp</p>"));
    // Twelve sites sending their visitors to one host: its robots.txt is read once, and its
    // page never.
    for (int k = 0; k < 12; ++k) {
        const FetchResult result = Fetch(site.Url("/"));
        EXPECT_EQ(result.outcome, Outcome::RobotsDenied) << result.reason;
        EXPECT_TRUE(result.body.empty());
    }
    EXPECT_EQ(PathsAsked(other), std::vector<std::string>{"/robots.txt"});
}

TEST_F(PoliteFetcherTest, ARedirectIntoADisallowedPathOfTheSameHostIsNotFetched)
{
    site.Serve("/robots.txt", FakeReply::Text("User-agent: *\nDisallow: /private/\n"));
    site.Serve("/", FakeReply::Redirect("/private/home"));
    site.Serve("/private/home", FakeReply::Html(200, "<p>secret@shop.jp</p>"));
    const FetchResult result = Fetch(site.Url("/"));
    EXPECT_EQ(result.outcome, Outcome::RobotsDenied);
    EXPECT_EQ(result.requests, 1);
    EXPECT_EQ(PathsAsked(site), (std::vector<std::string>{"/robots.txt", "/"}));
}

TEST_F(PoliteFetcherTest, EveryHopWaitsForItsHostsPause)
{
    site.Serve("/robots.txt", FakeReply::Text("User-agent: *\nCrawl-delay: 3\n"));
    site.Serve("/", FakeReply::Redirect("/a"));
    site.Serve("/a", FakeReply::Redirect("/b"));
    site.Serve("/b", FakeReply::Html(200, "end"));
    const FetchResult result = Fetch(site.Url("/"));
    ASSERT_EQ(result.outcome, Outcome::Answered) << result.reason;
    EXPECT_EQ(result.requests, 3);
    // robots.txt, then three hops: each after the site's crawl delay from the one before.
    EXPECT_EQ(PathsAsked(site), (std::vector<std::string>{"/robots.txt", "/", "/a", "/b"}));
    EXPECT_EQ(clock.Waits(), (std::vector<TimePoint::duration>{3000ms, 3000ms, 3000ms}));
}

TEST_F(PoliteFetcherTest, TwoNamesOfOneAddressShareThePause)
{
    for (FakeService* server : {&site, &other}) {
        server->Serve("/robots.txt", FakeReply::Text("User-agent: *\nDisallow:\n"));
        server->Serve("/", FakeReply::Html(200, "home"));
    }
    ASSERT_EQ(Fetch(site.Url("/")).outcome, Outcome::Answered);
    EXPECT_EQ(clock.Waits(), std::vector<TimePoint::duration>{1000ms}); // robots.txt, then the home page
    // The same server under another name waits its turn: its robots.txt (it belongs to the
    // origin, so the new name reads its own) and its home page are paced like the rest.
    ASSERT_EQ(Fetch("http://localhost:" + std::to_string(site.Port()) + "/").outcome, Outcome::Answered);
    EXPECT_EQ(clock.Waits(), (std::vector<TimePoint::duration>{1000ms, 1000ms, 1000ms}));
    EXPECT_EQ(PathsAsked(site), (std::vector<std::string>{"/robots.txt", "/", "/robots.txt", "/"}));
    // Another server goes at once: only its own home page waits after its robots.txt.
    ASSERT_EQ(Fetch(other.Url("/")).outcome, Outcome::Answered);
    EXPECT_EQ(clock.Waits().size(), 4u);
}

TEST(HostKeys, NamesOfOneAddressShareAKeyAndWebPortsAreOneHost)
{
    const auto keysOf = [](const std::string& url) {
        return lumio::contacts::ResolveHost(*lumio::contacts::ParseHttpUrl(url)).keys;
    };
    const std::vector<std::string> byNumber = keysOf("http://127.0.0.1:18002/");
    const std::vector<std::string> byName = keysOf("http://localhost:18002/");
    EXPECT_NE(std::find(byName.begin(), byName.end(), "address 127.0.0.1:18002"), byName.end());
    EXPECT_NE(std::find(byNumber.begin(), byNumber.end(), "address 127.0.0.1:18002"), byNumber.end());
    EXPECT_EQ(byNumber.front(), "name 127.0.0.1:18002");
    // Ports 80 and 443 of one address are one host; another port is a server of its own.
    EXPECT_EQ(keysOf("http://127.0.0.1/"), keysOf("https://127.0.0.1/"));
    EXPECT_NE(keysOf("http://127.0.0.1:18002/"), keysOf("http://127.0.0.1:18003/"));
    // A name that cannot be resolved has no address to connect to.
    EXPECT_TRUE(
        lumio::contacts::ResolveHost(*lumio::contacts::ParseHttpUrl("http://no-such-host.invalid/")).addresses.empty());
}

TEST_F(PoliteFetcherTest, RobotsTxtBehindFiveRedirectsIsReadAndAPageStopsAtItsFourth)
{
    // Five redirects: /robots.txt, then /r1 … /r4, each to the next, the last to the rules.
    for (int hop = 1; hop <= 4; ++hop)
        site.Serve("/r" + std::to_string(hop),
                   FakeReply::Redirect(hop < 4 ? "/r" + std::to_string(hop + 1) : "/rules"));
    site.Serve("/robots.txt", FakeReply::Redirect("/r1"));
    site.Serve("/rules", FakeReply::Text("User-agent: *\nDisallow: /closed\n"));
    const OriginRules rules = fetcher.RulesOf("http://127.0.0.1:" + std::to_string(site.Port()));
    ASSERT_EQ(rules.kind, OriginRules::Kind::Rules);
    EXPECT_FALSE(rules.rules.Allows("/closed"));
    EXPECT_TRUE(rules.rules.Allows("/open"));

    for (int hop = 1; hop <= 4; ++hop)
        site.Serve("/p" + std::to_string(hop), FakeReply::Redirect(hop < 4 ? "/p" + std::to_string(hop + 1) : "/end"));
    site.Serve("/end", FakeReply::Html(200, "end"));
    site.ClearRequests();
    const FetchResult page = Fetch(site.Url("/p1"));
    EXPECT_EQ(page.outcome, Outcome::NoAnswer);
    EXPECT_EQ(page.redirects, 3);
    EXPECT_EQ(PathsAsked(site), (std::vector<std::string>{"/p1", "/p2", "/p3", "/p4"}));
}

struct RobotsAnswerCase {
    const char* name;
    int status;
    OriginRules::Kind kind;
};

class RobotsAnswerTest : public PoliteFetcherTest, public ::testing::WithParamInterface<RobotsAnswerCase> {};

TEST_P(RobotsAnswerTest, AnAnswerThatAsksToBeLeftAloneIsNoAnswer)
{
    site.Serve("/robots.txt", FakeReply::Html(GetParam().status, "User-agent: *\nDisallow: /\n"));
    site.Serve("/", FakeReply::Html(200, "home"));
    const OriginRules rules = fetcher.RulesOf("http://127.0.0.1:" + std::to_string(site.Port()));
    EXPECT_EQ(rules.kind, GetParam().kind);
    EXPECT_TRUE(rules.answered);
    const FetchResult home = Fetch(site.Url("/"));
    EXPECT_EQ(home.outcome, GetParam().kind == OriginRules::Kind::Rules ? Outcome::Answered : Outcome::NoAnswer);
}

INSTANTIATE_TEST_SUITE_P(Statuses, RobotsAnswerTest,
                         ::testing::Values(RobotsAnswerCase{"TooManyRequests", 429, OriginRules::Kind::NoAnswer},
                                           RobotsAnswerCase{"ServiceUnavailable", 503, OriginRules::Kind::NoAnswer},
                                           RobotsAnswerCase{"ServerError", 500, OriginRules::Kind::NoAnswer},
                                           RobotsAnswerCase{"NotFoundAllowsAll", 404, OriginRules::Kind::Rules},
                                           RobotsAnswerCase{"ForbiddenAllowsAll", 403, OriginRules::Kind::Rules}));

TEST_F(PoliteFetcherTest, CredentialsInTheAddressAreNeverSent)
{
    site.Serve("/robots.txt", FakeReply::Text("User-agent: *\nDisallow:\n"));
    site.Serve("/", FakeReply::Redirect("http://agent:hidden@127.0.0.1:" + std::to_string(site.Port()) + "/next"));
    site.Serve("/next", FakeReply::Html(200, "home"));
    const FetchResult result = Fetch("http://user:secret@127.0.0.1:" + std::to_string(site.Port()) + "/");
    ASSERT_EQ(result.outcome, Outcome::Answered) << result.reason;
    EXPECT_EQ(result.finalUrl, site.Url("/next"));
    for (const RecordedRequest& request : site.Requests())
        EXPECT_FALSE(request.Header("Authorization")) << request.path;
    EXPECT_EQ(PathsAsked(site), (std::vector<std::string>{"/robots.txt", "/", "/next"}));
}

} // namespace
