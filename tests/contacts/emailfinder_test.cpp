// The e-mail reader: addresses in text, mailto links and data-cfemail values, the addresses
// never kept, and the ranking for the shop's own site.
#include "engine/contacts/emailfinder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumio::contacts {
namespace {

using Emails = std::vector<std::string>;

PageContent TextPage(std::string text)
{
    PageContent page;
    page.url = "https://sakura-ya.jp/";
    page.visibleText = std::move(text);
    return page;
}

struct FindCase {
    const char* what;
    std::string text;
    Emails expected;
};

class EmailsInText : public testing::TestWithParam<FindCase> {};

TEST_P(EmailsInText, FindsUsableAddresses)
{
    EXPECT_EQ(EmailsInPage(TextPage(GetParam().text)), GetParam().expected) << GetParam().what;
}

const FindCase kWrittenCases[] = {
    {"glued to Japanese", "メール：info@sakura-ya.jpまでお送りください", {"info@sakura-ya.jp"}},
    {"full-width at", "お問い合わせ info＠sakura-ya.jp", {"info@sakura-ya.jp"}},
    {"full-width at, blanks", "info ＠ sakura-ya.jp", {"info@sakura-ya.jp"}},
    {"[at] with blanks", "メール info [at] sakura-ya.jp まで", {"info@sakura-ya.jp"}},
    {"[AT] without blanks", "info[AT]sakura-ya.jp", {"info@sakura-ya.jp"}},
    {"(at)", "yoyaku(at)sakura-ya.jp", {"yoyaku@sakura-ya.jp"}},
    {"full-width [at]", "info［at］sakura-ya.jp", {"info@sakura-ya.jp"}},
    {"full-width (at)", "info（at）sakura-ya.jp", {"info@sakura-ya.jp"}},
    {"ideographic blanks", "info　［at］　sakura-ya.jp", {"info@sakura-ya.jp"}},
    {"sentence end",
     "連絡先：info@sakura-ya.jp。 Mail: shop.tanaka@mail.sakura-ya.jp.",
     {"info@sakura-ya.jp", "shop.tanaka@mail.sakura-ya.jp"}},
    {"dots before", "連絡先...info@sakura-ya.jp", {"info@sakura-ya.jp"}},
    {"domain lowered, local kept", "Info@Sakura-Ya.JP", {"Info@sakura-ya.jp"}},
    {"in brackets", "（info@sakura-ya.jp）<yoyaku@sakura-ya.jp>", {"info@sakura-ya.jp", "yoyaku@sakura-ya.jp"}},
    {"dedupe by domain case",
     "info@sakura-ya.jp / INFO@sakura-ya.jp / info@SAKURA-YA.jp",
     {"info@sakura-ya.jp", "INFO@sakura-ya.jp"}},
    {"(at) in running text", "Open (at) 11:00", {}},
    {"64 characters of local part", std::string(64, 'a') + "@sakura-ya.jp", {std::string(64, 'a') + "@sakura-ya.jp"}},
};
INSTANTIATE_TEST_SUITE_P(Written, EmailsInText, testing::ValuesIn(kWrittenCases));

const FindCase kDroppedCases[] = {
    {"retina image", "<img src=logo@2x.png> icon@2x.webp", {}},
    {"style and script", "main@1.5x.css bundle@v2.js", {}},
    {"example domains", "info@example.com mail@www.example.jp taro@example.net", {}},
    {"test label", "info@test.co.jp shop@shop.test.jp", {}},
    {"sample, dummy, xxx", "info@sample.com dummy@dummy.ne.jp xxx@xxx.jp", {}},
    {"error reports", "605a7baede844d278b89dc95ae0a9123@o4504.ingest.sentry.io 1a2b@sentry-next.wixpress.com", {}},
    {"builder senders", "no-reply@wix.com noreply@mail.wix.com donotreply@wordpress.com info@jimdo.com", {}},
    {"65 characters of local part", std::string(65, 'a') + "@sakura-ya.jp", {}},
    {"numeric top label", "info@192.168.0.1", {}},
    {"one label", "root@localhost", {}},
    {"label starts with -", "info@-sakura.jp", {}},
    {"one-letter top label", "info@sakura.j", {}},
    {"double dot", "a..b@sakura-ya.jp", {}},
};
INSTANTIATE_TEST_SUITE_P(Dropped, EmailsInText, testing::ValuesIn(kDroppedCases));

struct MailtoCase {
    const char* href;
    Emails expected;
};

class EmailsInMailto : public testing::TestWithParam<MailtoCase> {};

TEST_P(EmailsInMailto, ReadsTheAddresses)
{
    PageContent page;
    page.links.push_back({GetParam().href, GetParam().href, "メール"});
    EXPECT_EQ(EmailsInPage(page), GetParam().expected) << GetParam().href;
}

INSTANTIATE_TEST_SUITE_P(
    Mailto, EmailsInMailto,
    testing::Values(MailtoCase{"mailto:info@sakura-ya.jp", {"info@sakura-ya.jp"}},
                    MailtoCase{"MAILTO:info@sakura-ya.jp?subject=%E4%BA%88%E7%B4%84", {"info@sakura-ya.jp"}},
                    MailtoCase{"mailto:info%40sakura-ya.jp", {"info@sakura-ya.jp"}},
                    MailtoCase{"mailto:info@sakura-ya.jp,%20yoyaku@sakura-ya.jp?cc=x@sakura-ya.jp",
                               {"info@sakura-ya.jp", "yoyaku@sakura-ya.jp"}},
                    MailtoCase{"mailto:", {}}, MailtoCase{"mailto:noreply@wix.com", {}},
                    MailtoCase{"mailto:info＠sakura-ya.jp", {}}, MailtoCase{"callto:info@sakura-ya.jp", {}},
                    MailtoCase{"https://sakura-ya.jp/contact?to=info@sakura-ya.jp", {}}));

TEST(DecodeCfEmail, XorsWithTheFirstByte)
{
    // "info@sakura-ya.jp" with key 0x5a, as the protecting script writes it into the page.
    EXPECT_EQ(DecodeCfEmail("5a33343c351a293b312f283b77233b74302a"), "info@sakura-ya.jp");
    EXPECT_EQ(DecodeCfEmail("8CF5E3F5EDE7F9CCE4EDE2EDEEE5A1E8E5E2E5E2EBA2EFE3A2E6FC"), "yoyaku@hanabi-dining.co.jp");
    EXPECT_EQ(DecodeCfEmail("5a33343c351a293b312f283b77233b74302"), ""); // odd length
    EXPECT_EQ(DecodeCfEmail("5a33343c351a293b312f283b77233b7430zz"), "");
    EXPECT_EQ(DecodeCfEmail(""), "");
    EXPECT_EQ(DecodeCfEmail("5a"), "");
}

TEST(EmailsInPage, CfEmailValuesDecoded)
{
    PageContent page;
    page.cfEmails = {"5a33343c351a293b312f283b77233b74302a", "5a33343c351a293b312f283b77233b7430zz", "00ff",
                     "8cf5e3f5ede7f9cce4ede2edeee5a1e8e5e2e5e2eba2efe3a2e6fc"};
    EXPECT_EQ(EmailsInPage(page), (Emails{"info@sakura-ya.jp", "yoyaku@hanabi-dining.co.jp"}));
}

TEST(EmailsInPage, MailtoThenCfEmailThenTextEachOnce)
{
    PageContent page = TextPage("ご予約は yoyaku＠sakura-ya.jp へ。info@sakura-ya.jp");
    page.links.push_back({"mailto:info@sakura-ya.jp", "mailto:info@sakura-ya.jp", "info@sakura-ya.jp"});
    page.cfEmails = {"8cf5e3f5ede7f9cce4ede2edeee5a1e8e5e2e5e2eba2efe3a2e6fc"};
    EXPECT_EQ(EmailsInPage(page), (Emails{"info@sakura-ya.jp", "yoyaku@hanabi-dining.co.jp", "yoyaku@sakura-ya.jp"}));
}

struct UsableCase {
    std::string address;
    bool usable;
};

class UsableEmail : public testing::TestWithParam<UsableCase> {};

TEST_P(UsableEmail, ByTheRules)
{
    EXPECT_EQ(IsUsableEmail(GetParam().address), GetParam().usable) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, UsableEmail,
    testing::Values(UsableCase{"info@sakura-ya.jp", true}, UsableCase{"o'brien+shop@Sakura-Ya.co.jp", true},
                    UsableCase{"info@wix.com", true}, UsableCase{"info@mail.example-shop.jp", true},
                    UsableCase{".info@sakura-ya.jp", false}, UsableCase{"info.@sakura-ya.jp", false},
                    UsableCase{"in fo@sakura-ya.jp", false}, UsableCase{"info@sakura_ya.jp", false},
                    UsableCase{"info@sakura-.jp", false}, UsableCase{"info@sakura..jp", false},
                    UsableCase{"@sakura-ya.jp", false}, UsableCase{"info@", false}, UsableCase{"info", false},
                    UsableCase{"a@b@sakura-ya.jp", false}, UsableCase{"info@さくら.jp", false},
                    UsableCase{"info@" + std::string(64, 'a') + ".jp", false},
                    UsableCase{std::string(64, 'a') + "@sakura-ya.jp", true},
                    UsableCase{std::string(65, 'a') + "@sakura-ya.jp", false}, UsableCase{"x@EXAMPLE.COM", false},
                    UsableCase{"a@photo.JPG", false}));

TEST(RankEmails, OwnSiteFirstThenByteOrder)
{
    const Emails found{"zeta@gmail.com", "info@sakura-ya.jp", "abc@mail.sakura-ya.jp", "shop@yahoo.co.jp"};
    EXPECT_EQ(RankEmails(found, "www.sakura-ya.jp"),
              (Emails{"abc@mail.sakura-ya.jp", "info@sakura-ya.jp", "shop@yahoo.co.jp", "zeta@gmail.com"}));
}

struct OwnCase {
    const char* host;
    const char* address;
    bool own;
};

class RankOwnSite : public testing::TestWithParam<OwnCase> {};

TEST_P(RankOwnSite, PutsOwnAddressesFirst)
{
    // "aaa@other.jp" sorts before every address below, so it leads unless the other is own.
    const Emails ranked = RankEmails({"aaa@other.jp", GetParam().address}, GetParam().host);
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked.front() == GetParam().address, GetParam().own) << GetParam().host << " " << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(Hosts, RankOwnSite,
                         testing::Values(OwnCase{"sakura-ya.jp", "info@sakura-ya.jp", true},
                                         OwnCase{"www.sakura-ya.jp", "info@www.sakura-ya.jp", true},
                                         OwnCase{"shop.sakura-ya.jp", "info@sakura-ya.jp", true},
                                         OwnCase{"sakura-ya.jp", "info@mail.sakura-ya.jp", true},
                                         OwnCase{"SAKURA-YA.JP:8080", "info@sakura-ya.jp", true},
                                         OwnCase{"ya.jp", "info@sakura-ya.jp", false},
                                         OwnCase{"sakura-ya.jp", "info@sakura-ya.com", false},
                                         OwnCase{"", "info@sakura-ya.jp", false}));

TEST(RankEmails, AtMostFiveWithoutDuplicates)
{
    const Emails found{"g@other.jp", "f@other.jp", "a@x.jp",     "a@X.JP", "e@other.jp",
                       "d@other.jp", "c@other.jp", "b@other.jp", "a@x.jp", "z@shop.jp"};
    EXPECT_EQ(RankEmails(found, "shop.jp"), (Emails{"z@shop.jp", "a@x.jp", "b@other.jp", "c@other.jp", "d@other.jp"}));
    EXPECT_TRUE(RankEmails({}, "shop.jp").empty());
}

} // namespace
} // namespace lumio::contacts
