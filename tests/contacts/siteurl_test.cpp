#include "engine/contacts/siteurl.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

LUMIO_PRINT_CASES_BY_NAME()

using lumio::contacts::CheckRedirectTarget;
using lumio::contacts::CheckSiteUrl;
using lumio::contacts::kMaxSiteUrlBytes;
using lumio::contacts::UrlForLog;

struct SiteUrlCase {
    const char* name;
    const char* url;
    bool allowed;           // without the test switch
    bool allowedForTest;    // with allowPrivateSites
    const char* normalised; // the URL requested when allowed; null: not checked
};

class SiteUrlTest : public ::testing::TestWithParam<SiteUrlCase> {};

TEST_P(SiteUrlTest, AllowsOnlyWebUrlsOnTheWebPorts)
{
    const SiteUrlCase& row = GetParam();
    auto verdict = CheckSiteUrl(row.url, false);
    EXPECT_EQ(verdict.allowed, row.allowed) << verdict.reason;
    EXPECT_EQ(verdict.reason.empty(), row.allowed);
    if (row.allowed && row.normalised) {
        EXPECT_EQ(verdict.url, row.normalised);
    }
    if (!row.allowed) {
        EXPECT_TRUE(verdict.url.empty());
    }
    EXPECT_EQ(CheckSiteUrl(row.url, true).allowed, row.allowedForTest);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SiteUrlTest,
    ::testing::Values(SiteUrlCase{"Http", "http://example.jp/", true, true, "http://example.jp/"},
                      SiteUrlCase{"HttpsWithQuery", "https://shop.example.jp/contact?x=1", true, true,
                                  "https://shop.example.jp/contact?x=1"},
                      SiteUrlCase{"NoPath", "http://example.jp", true, true, "http://example.jp/"},
                      SiteUrlCase{"UpperScheme", "HTTPS://example.jp/a", true, true, "https://example.jp/a"},
                      SiteUrlCase{"Port80", "http://example.jp:80/", true, true, nullptr},
                      SiteUrlCase{"Port443", "https://example.jp:443/", true, true, nullptr},
                      SiteUrlCase{"HttpOn443", "http://example.jp:443/", true, true, "http://example.jp:443/"},
                      SiteUrlCase{"Space", "http://example.jp/a b", true, true, "http://example.jp/a%20b"},
                      SiteUrlCase{"OtherPort", "http://example.jp:8080/", false, true, nullptr},
                      SiteUrlCase{"HttpsOtherPort", "https://example.jp:8443/", false, true, nullptr},
                      SiteUrlCase{"LocalTestSite", "http://127.0.0.1:34567/", false, true, nullptr},
                      SiteUrlCase{"Ftp", "ftp://example.jp/", false, false, nullptr},
                      SiteUrlCase{"File", "file:///etc/passwd", false, false, nullptr},
                      SiteUrlCase{"Script", "javascript:alert(1)", false, false, nullptr},
                      SiteUrlCase{"Mail", "mailto:info@example.jp", false, false, nullptr},
                      SiteUrlCase{"NoScheme", "example.jp/contact", false, false, nullptr},
                      SiteUrlCase{"Relative", "/contact", false, false, nullptr},
                      SiteUrlCase{"NoHost", "http://:80/contact", false, false, nullptr},
                      SiteUrlCase{"SchemeOnly", "https://", false, false, nullptr},
                      SiteUrlCase{"BrokenIpv6", "http://[::1/", false, false, nullptr},
                      SiteUrlCase{"Empty", "", false, false, nullptr},
                      SiteUrlCase{"BadPort", "http://example.jp:99999/", false, false, nullptr}),
    lumio::test::CaseName());

TEST(SiteUrl, EncodesBytesOutsideAscii)
{
    auto verdict = CheckSiteUrl("http://example.jp/お問い合わせ/", false);
    ASSERT_TRUE(verdict.allowed) << verdict.reason;
    EXPECT_TRUE(std::all_of(verdict.url.begin(), verdict.url.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
    })) << verdict.url;
    EXPECT_EQ(verdict.url.rfind("http://example.jp/%", 0), 0u) << verdict.url;
}

TEST(SiteUrl, RefusesOverlongUrls)
{
    const std::string path(kMaxSiteUrlBytes, 'a');
    auto verdict = CheckSiteUrl("http://example.jp/" + path, false);
    EXPECT_FALSE(verdict.allowed);
    EXPECT_FALSE(verdict.reason.empty());
    EXPECT_FALSE(CheckRedirectTarget("http://example.jp/", "/" + path, false).allowed);
    // Just inside the bound is fine.
    const std::string base = "http://example.jp/";
    EXPECT_TRUE(CheckSiteUrl(base + std::string(kMaxSiteUrlBytes - base.size(), 'a'), false).allowed);
}

struct RedirectCase {
    const char* name;
    const char* location;
    const char* target; // null: refused
};

class RedirectTargetTest : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectTargetTest, ResolvesAndChecksTheLocation)
{
    const RedirectCase& row = GetParam();
    auto verdict = CheckRedirectTarget("http://example.jp/shop/menu.html?x=1", row.location, false);
    EXPECT_EQ(verdict.allowed, row.target != nullptr) << verdict.reason;
    if (row.target != nullptr) {
        EXPECT_EQ(verdict.url, row.target);
    } else {
        EXPECT_FALSE(verdict.reason.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RedirectTargetTest,
    ::testing::Values(RedirectCase{"Absolute", "https://example.jp/contact/", "https://example.jp/contact/"},
                      RedirectCase{"OtherHost", "http://other.example.jp/", "http://other.example.jp/"},
                      RedirectCase{"SameFolder", "access.html", "http://example.jp/shop/access.html"},
                      RedirectCase{"Parent", "../index.html", "http://example.jp/index.html"},
                      RedirectCase{"AboveTheRoot", "../../../../x", "http://example.jp/x"},
                      RedirectCase{"RootPath", "/contact", "http://example.jp/contact"},
                      RedirectCase{"QueryOnly", "?page=2", "http://example.jp/shop/menu.html?page=2"},
                      RedirectCase{"SchemeRelative", "//www.example.jp/", "http://www.example.jp/"},
                      RedirectCase{"HttpsPortNamed", "https://example.jp:443/", "https://example.jp:443/"},
                      RedirectCase{"OtherPort", "http://example.jp:8080/", nullptr},
                      RedirectCase{"Ftp", "ftp://example.jp/file", nullptr},
                      RedirectCase{"File", "file:///etc/passwd", nullptr},
                      RedirectCase{"Script", "javascript:alert(1)", nullptr},
                      RedirectCase{"Data", "data:text/html,hello", nullptr}),
    lumio::test::CaseName());

TEST(RedirectTarget, TheTestSwitchLiftsOnlyThePortRule)
{
    EXPECT_TRUE(CheckRedirectTarget("http://127.0.0.1:4000/", "http://127.0.0.1:5000/x", true).allowed);
    EXPECT_FALSE(CheckRedirectTarget("http://127.0.0.1:4000/", "ftp://127.0.0.1:5000/x", true).allowed);
}

TEST(UrlForLog, KeepsPrintableAsciiAndEncodesTheRest)
{
    EXPECT_EQ(UrlForLog("http://example.jp/a?b=c"), "http://example.jp/a?b=c");
    EXPECT_EQ(UrlForLog(std::string("a b\r\n\x01\xff", 7) + "é"), "a%20b%0D%0A%01%FF%C3%A9");
    const std::string shown = UrlForLog(std::string(5000, 'x'));
    EXPECT_LT(shown.size(), 300u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "…");
}

} // namespace
