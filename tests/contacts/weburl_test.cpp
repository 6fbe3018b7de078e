// Resolving links the way a browser follows them, and taking http(s) addresses apart.
#include "engine/contacts/weburl.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace lumio::contacts {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

struct ResolveCase {
    const char* name;
    const char* base;
    const char* href;
    const char* expected;
};

class ResolveUrlRows : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveUrlRows, GivesTheAddressABrowserFollows)
{
    EXPECT_EQ(ResolveUrl(GetParam().base, GetParam().href), GetParam().expected);
}

constexpr const char* kShop = "https://www.matsukaze.example.jp/shop/index.html?x=1#top";

INSTANTIATE_TEST_SUITE_P(
    Rows, ResolveUrlRows,
    testing::Values(
        ResolveCase{"SiblingFile", kShop, "contact.html", "https://www.matsukaze.example.jp/shop/contact.html"},
        ResolveCase{"RootPath", kShop, "/contact/", "https://www.matsukaze.example.jp/contact/"},
        ResolveCase{"ParentPath", kShop, "../otoiawase/", "https://www.matsukaze.example.jp/otoiawase/"},
        ResolveCase{"QueryOnly", kShop, "?page=2", "https://www.matsukaze.example.jp/shop/index.html?page=2"},
        ResolveCase{"FragmentStaysOnThePage", kShop, "#access",
                    "https://www.matsukaze.example.jp/shop/index.html?x=1#access"},
        ResolveCase{"EmptyIsThePage", kShop, "", "https://www.matsukaze.example.jp/shop/index.html?x=1"},
        ResolveCase{"SchemeRelative", kShop, "//other.example.jp/a", "https://other.example.jp/a"},
        ResolveCase{"AbsoluteHostLowered", kShop, "HTTP://Other.Example.JP/Contact", "http://other.example.jp/Contact"},
        ResolveCase{"BlanksTrimmedAndLineBreaksDropped", kShop, "  /con\ntact/\t ",
                    "https://www.matsukaze.example.jp/contact/"},
        ResolveCase{"BackslashIsSlash", kShop, "..\\contact\\", "https://www.matsukaze.example.jp/contact/"},
        ResolveCase{"JapanesePathEncoded", kShop, "/お問い合わせ/",
                    "https://www.matsukaze.example.jp/%e3%81%8a%e5%95%8f%e3%81%84%e5%90%88%e3%82%8f%e3%81%9b/"},
        ResolveCase{"SameSchemeWithoutSlashesIsRelative", kShop, "https:contact.html",
                    "https://www.matsukaze.example.jp/shop/contact.html"},
        ResolveCase{"Mailto", kShop, "mailto:info@matsukaze.example.jp", ""},
        ResolveCase{"Tel", kShop, "tel:03-1234-5678", ""}, ResolveCase{"Javascript", kShop, "javascript:void(0)", ""},
        ResolveCase{"OtherScheme", kShop, "ftp://files.example.jp/", ""},
        ResolveCase{"BadPort", kShop, "https://a.example.jp:99999/", ""},
        ResolveCase{"ControlCharacter", kShop,
                    "/a\x01"
                    "b",
                    ""},
        ResolveCase{"NoBaseButAbsolute", "", "https://a.example.jp/x", "https://a.example.jp/x"},
        ResolveCase{"NoBaseAndRelative", "", "/contact/", ""},
        ResolveCase{"NonHttpBase", "ftp://files.example.jp/", "contact.html", ""}),
    test::CaseName());

TEST(ResolveUrl, NulInsideTheHrefGivesNothing)
{
    EXPECT_EQ(ResolveUrl(kShop, std::string("/contact/\0/../admin/", 20)), "");
}

TEST(ParseHttpUrl, TakesAnAddressApart)
{
    const std::optional<UrlParts> parts = ParseHttpUrl("https://WWW.Example.JP/shop/a.php?id=3&x=%E3#f");
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->scheme, "https");
    EXPECT_EQ(parts->host, "www.example.jp");
    EXPECT_EQ(parts->port, 443);
    EXPECT_EQ(parts->path, "/shop/a.php");
    EXPECT_EQ(parts->query, "id=3&x=%E3");
}

TEST(ParseHttpUrl, PortsAndBarePaths)
{
    const std::optional<UrlParts> plain = ParseHttpUrl("http://example.jp");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->port, 80);
    EXPECT_EQ(plain->path, "/");
    EXPECT_EQ(plain->query, "");
    const std::optional<UrlParts> numbered = ParseHttpUrl("http://[::1]:8080/x");
    ASSERT_TRUE(numbered.has_value());
    EXPECT_EQ(numbered->host, "[::1]");
    EXPECT_EQ(numbered->port, 8080);
}

TEST(ParseHttpUrl, RefusesWhatIsNotAnAbsoluteHttpAddress)
{
    using namespace std::string_view_literals;
    for (const std::string_view url :
         {""sv, "/contact/"sv, "example.jp/contact"sv, "mailto:a@example.jp"sv, "ftp://example.jp/"sv, "https://"sv,
          "https://exa mple.jp/"sv, "https://example.jp/\0x"sv})
        EXPECT_FALSE(ParseHttpUrl(url).has_value()) << url;
}

TEST(WithoutFragment, DropsOnlyTheFragment)
{
    EXPECT_EQ(WithoutFragment("https://example.jp/a?b=1#c#d"), "https://example.jp/a?b=1");
    EXPECT_EQ(WithoutFragment("https://example.jp/a"), "https://example.jp/a");
}

} // namespace
} // namespace lumio::contacts
