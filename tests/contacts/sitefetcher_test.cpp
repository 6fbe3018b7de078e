/*
 * Tests FetchPage against local FakeService sites through the LocalSiteFetch fixture, whose site,
 * settings, Fetch and kAgent the tests use. Each test sets the replies and fetches. It then checks
 * the FetchResult's outcome, status, body, redirect count and final URL against the requests the
 * service recorded. Redirects are followed across sites up to settings.maxRedirects. A Location
 * with one of the tested non-web schemes or with no host ends the fetch as NotAllowed. With
 * allowPrivateSites off, local targets are NotAllowed whether named by literal, by 'localhost' or
 * found only from the connected address.
 */
#include "engine/contacts/sitefetcher.h"

#include "casename.h"
#include "fakeservice.h"
#include "localsitefetch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

LUMIO_PRINT_CASES_BY_NAME()

using lumio::contacts::FetchPage;
using lumio::contacts::FetchResult;
using lumio::test::FakeReply;
using lumio::test::FakeService;
using lumio::test::RecordedRequest;
using Outcome = FetchResult::Outcome;

// This is non-ASCII UTF-8 text, so the body must come back byte for byte.
constexpr char kPage[] = "<html><body><h1>ご予約・お問い合わせ</h1></body></html>";

// What one fetch sends, which answers it returns, and which redirects and addresses it
// follows.
class SiteFetcherTest : public lumio::test::LocalSiteFetch {};

TEST_F(SiteFetcherTest, ReturnsTheAnswerWithTheAgentAndNoCookie)
{
    site.Serve("/", FakeReply::Html(200, kPage));
    FetchResult result = Fetch("/");
    EXPECT_EQ(result.outcome, Outcome::Answered) << result.reason;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, kPage);
    EXPECT_FALSE(result.bodyCut);
    EXPECT_EQ(result.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(result.finalUrl, site.Url("/"));
    EXPECT_EQ(result.redirects, 0);
    auto requests = site.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].Header("User-Agent").value_or(""), kAgent);
    // Header returns an optional, and an empty one means no Cookie header was sent.
    EXPECT_FALSE(requests[0].Header("Cookie"));
}

TEST_F(SiteFetcherTest, NeverSendsBackACookieTheSiteSet)
{
    site.Serve("/", FakeReply::Redirect("/next").WithHeader("Set-Cookie", "visit=1; Path=/"));
    site.Serve("/next", FakeReply::Html(200, "ok").WithHeader("Set-Cookie", "visit=2; Path=/"));
    site.Serve("/again", FakeReply::Html(200, "again"));
    ASSERT_EQ(Fetch("/").outcome, Outcome::Answered);
    ASSERT_EQ(Fetch("/again").outcome, Outcome::Answered);
    auto requests = site.Requests();
    // The three requests are '/', '/next' reached by the redirect, and '/again' in a second fetch;
    // none carries either cookie the site set.
    ASSERT_EQ(requests.size(), 3u);
    for (const RecordedRequest& request : requests) {
        EXPECT_FALSE(request.Header("Cookie")) << request.path;
        EXPECT_EQ(request.Header("User-Agent").value_or(""), kAgent) << request.path;
    }
}

struct StatusCase {
    const char* name;
    int status;
};

class SiteFetcherStatusTest : public SiteFetcherTest, public ::testing::WithParamInterface<StatusCase> {};

// The caller decides what an error page means; a 3xx that names no target is a page too.
TEST_P(SiteFetcherStatusTest, AnyStatusWithoutATargetIsAnAnswer)
{
    site.Serve("/", FakeReply::Html(GetParam().status, "page"));
    FetchResult result = Fetch("/");
    EXPECT_EQ(result.outcome, Outcome::Answered) << result.reason;
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.body, "page");
    // A 302 or 300 with no Location header is not counted as a redirect, and only one request is
    // made.
    EXPECT_EQ(result.redirects, 0);
    EXPECT_EQ(site.RequestCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, SiteFetcherStatusTest,
                         ::testing::Values(StatusCase{"NotFound", 404}, StatusCase{"Forbidden", 403},
                                           StatusCase{"Unavailable", 503}, StatusCase{"FoundWithoutLocation", 302},
                                           StatusCase{"MultipleChoices", 300}),
                         lumio::test::CaseName());

TEST_F(SiteFetcherTest, FollowsARedirectChainToAnotherSite)
{
    FakeService other;
    site.Serve("/", FakeReply::Redirect(other.Url("/step/one"), 301));
    other.Serve("/step/one", FakeReply::Redirect("../end?from=1", 302)); // relative to /step/one
    other.Serve("/end", FakeReply::Html(200, "done"));
    FetchResult result = Fetch("/");
    EXPECT_EQ(result.outcome, Outcome::Answered) << result.reason;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "done");
    EXPECT_EQ(result.redirects, 2);
    // '../end?from=1' from '/step/one' drops 'one', climbs out of '/step/' and gives
    // '/end?from=1'; two hops are counted, the first from site to other.
    EXPECT_EQ(result.finalUrl, other.Url("/end?from=1"));
    // The first hop left site, so it saw only the opening request.
    EXPECT_EQ(site.RequestCount(), 1u);
    auto requests = other.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/step/one");
    EXPECT_EQ(requests[1].target, "/end?from=1");
    // Following the 301 and the 302 keeps the method GET.
    EXPECT_EQ(requests[1].method, "GET");
}

TEST_F(SiteFetcherTest, StopsAtTheRedirectLimit)
{
    // Builds /r1 to /r2 to /r3 to /r4 to /end, four redirects before the page.
    for (int hop = 1; hop <= 4; ++hop)
        site.Serve("/r" + std::to_string(hop), FakeReply::Redirect(hop < 4 ? "/r" + std::to_string(hop + 1) : "/end"));
    site.Serve("/end", FakeReply::Html(200, "end"));

    settings.maxRedirects = 4;
    FetchResult within = Fetch("/r1");
    EXPECT_EQ(within.outcome, Outcome::Answered) << within.reason;
    EXPECT_EQ(within.redirects, 4);
    EXPECT_EQ(within.body, "end");

    // Clears the first fetch's requests so that the count below covers only the second.
    site.ClearRequests();
    settings.maxRedirects = 3;
    // With a limit of 3, the redirect from /r4 would be the fourth, so the fetch stops with
    // NoAnswer and reports the three it followed.
    FetchResult over = Fetch("/r1");
    EXPECT_EQ(over.outcome, Outcome::NoAnswer);
    EXPECT_EQ(over.redirects, 3);
    EXPECT_FALSE(over.reason.empty());
    // Four answers read, and the fifth target never asked for.
    EXPECT_EQ(site.RequestCount(), 4u);
    EXPECT_TRUE(site.RequestsTo("/end").empty());
}

struct TargetCase {
    const char* name;
    const char* location;
};

class SiteFetcherTargetTest : public SiteFetcherTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(SiteFetcherTargetTest, ARedirectOutsideTheWebIsNotAllowed)
{
    site.Serve("/", FakeReply::Redirect(GetParam().location));
    FetchResult result = Fetch("/");
    EXPECT_EQ(result.outcome, Outcome::NotAllowed);
    EXPECT_FALSE(result.reason.empty());
    // The refused hop is not counted, and only the request for '/' was made.
    EXPECT_EQ(result.redirects, 0);
    EXPECT_EQ(site.RequestCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SiteFetcherTargetTest,
    ::testing::Values(TargetCase{"Ftp", "ftp://127.0.0.1/pub/file"}, TargetCase{"File", "file:///etc/passwd"},
                      TargetCase{"Script", "javascript:alert(1)"}, TargetCase{"Mail", "mailto:info@example.jp"},
                      TargetCase{"Gopher", "gopher://127.0.0.1:70/"}, TargetCase{"NoHost", "http://:80/path"}),
    lumio::test::CaseName());

TEST_F(SiteFetcherTest, WithoutTheTestSwitchALocalSiteIsNeverAsked)
{
    // ServePrefix answers every path, so any request that got through would be recorded; a count
    // of zero shows that both the literal address and the 'localhost' name were refused before any
    // request was sent.
    site.ServePrefix("/", FakeReply::Html(200, "local"));
    settings.allowPrivateSites = false;
    for (const std::string& url : {site.Url("/"), "http://localhost:" + std::to_string(site.Port()) + "/"}) {
        FetchResult result = FetchPage(url, settings);
        EXPECT_EQ(result.outcome, Outcome::NotAllowed) << url;
        EXPECT_FALSE(result.reason.empty()) << url;
    }
    EXPECT_EQ(site.RequestCount(), 0u);
}

class SiteFetcherPeerTest : public SiteFetcherTest, public ::testing::WithParamInterface<TargetCase> {};

// On the web ports the URL passes; the address connected to is what refuses it. Nothing
// need listen there: were the address let through, the outcome would be NoAnswer or Answered.
TEST_P(SiteFetcherPeerTest, RefusesTheAddressConnectedTo)
{
    settings.allowPrivateSites = false;
    FetchResult result = FetchPage(GetParam().location, settings);
    EXPECT_EQ(result.outcome, Outcome::NotAllowed) << result.reason;
    EXPECT_FALSE(result.reason.empty());
}

// 'localhost' and the bracketed IPv6 literals show the check works on the address reached,
// including an IPv4 address mapped into IPv6.
INSTANTIATE_TEST_SUITE_P(
    Rows, SiteFetcherPeerTest,
    ::testing::Values(TargetCase{"Loopback", "http://127.0.0.1/"}, TargetCase{"LoopbackHttps", "https://127.0.0.1/"},
                      TargetCase{"LocalhostName", "http://localhost/contact"}, TargetCase{"Loopback6", "http://[::1]/"},
                      TargetCase{"Mapped", "http://[::ffff:127.0.0.1]/"}, TargetCase{"Unspecified", "http://0.0.0.0/"},
                      TargetCase{"Private", "http://10.255.255.1/"},
                      TargetCase{"MetadataAddress", "http://169.254.169.254/latest/"}),
    lumio::test::CaseName());

} // namespace
