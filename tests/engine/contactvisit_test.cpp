// The ホームページ cell as the harvest writes it (the service's text, slashes escaped) is the
// address the pass visits, and shops without a site of their own are decided without a request.
#include "contactsites.h"
#include "engine/contactpass/contactpass.h"
#include "engine/contactpass/contactvisit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumio {
namespace {

// Tests how a shop's ホームページ cell becomes the site the contact pass visits. SiteUrlOfHomePage turns
// the harvest's escaped cell into a plain URL, and SiteNotVisited decides, without any request,
// the rows of shops that have no site to visit. The last test escapes a live FakeService URL as
// the harvest would and runs a whole pass, checking that the site is still read in full.
TEST(ContactVisit, TheHomePageCellGivesTheSiteAddress)
{
    // "\/" becomes "/" and surrounding blanks are trimmed, while a backslash before any other
    // character stays; a cell that is empty or blank gives no address.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https:\\/\\/ramen-taro.jp\\/", "https://ramen-taro.jp/"},
        {"http:\\/\\/www.example.co.jp\\/menu\\/index.html", "http://www.example.co.jp/menu/index.html"},
        {"  https://shop.jp/  ", "https://shop.jp/"},
        {"https://shop.jp/a\\b", "https://shop.jp/a\\b"}, // a backslash before anything else stays
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [cell, site] : cases)
        EXPECT_EQ(SiteUrlOfHomePage(cell), site) << cell;
}

TEST(ContactVisit, ShopsWithoutASiteOfTheirOwnAreDecidedWithoutARequest)
{
    // allowPrivate is passed to SiteNotVisited and decides whether a non-default port is visited.
    struct Case {
        std::string homePage;
        bool allowPrivate;
        std::optional<ContactState> state; // none: the site is visited
        std::string sns;
    };
    // An empty cell, ftp, an Instagram profile or an ameblo blog means NoSite, and only the
    // profile is kept as sns. Port 8080 is refused unless private sites are allowed, in which case
    // it is visited like a plain https site.
    const std::vector<Case> cases = {
        {"", false, ContactState::NoSite, ""},
        {"ftp://shop.jp/", false, ContactState::NoSite, ""},
        {"https://www.instagram.com/ramen_taro/", false, ContactState::NoSite, "https://www.instagram.com/ramen_taro/"},
        {"https://ameblo.jp/ramen-taro/", false, ContactState::NoSite, ""},
        {"http://shop.jp:8080/", false, ContactState::AddressRefused, ""},
        {"http://shop.jp:8080/", true, std::nullopt, ""},
        {"https://shop.jp/", false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const std::optional<ContactRow> row = SiteNotVisited(c.homePage, c.allowPrivate);
        // Stops the case before *c.state is read when it holds nothing.
        ASSERT_EQ(row.has_value(), c.state.has_value()) << c.homePage;
        if (row) {
            EXPECT_EQ(row->state, *c.state) << c.homePage;
            // An empty expected sns string stands for no sns entries at all.
            EXPECT_EQ(row->sns, c.sns.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sns});
        }
    }
}

TEST(ContactVisit, AnEscapedHomePageOfAHarvestIsVisited)
{
    test::FakeService site;
    test::ServeShopSite(site, "info@escaped.jp");
    std::string escaped = site.Url("/");
    for (std::size_t at = escaped.find('/'); at != std::string::npos; at = escaped.find('/', at + 2))
        escaped.insert(at, "\\");
    test::ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(), {{"中華 一", escaped, "G1"}});
    test::ShopLog log;
    const ContactPassOutcome outcome = test::RunWithLog(test::LocalContactJob(folder.Input()), log);
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    EXPECT_EQ(test::ContactStates(folder.Output()), (std::vector<std::string>{"取得済"}));
    // The escaped address reached the site, and every path of the shop site was asked for.
    EXPECT_EQ(site.RequestCount(), test::ShopSitePaths().size());
}

} // namespace
} // namespace lumio
