// The profile and refusal readers: SNS profile links against share links and bare hosts,
// home pages on SNS and blog/portal services, and 「営業お断り」 sentences.
#include "engine/contacts/salesrefusal.h"
#include "engine/contacts/snslinks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumio::contacts {
namespace {

struct UrlCase {
    const char* url;
    bool expected;
};

class SnsProfile : public testing::TestWithParam<UrlCase> {};

TEST_P(SnsProfile, OnlyProfileLinks)
{
    const std::optional<std::string> profile = SnsProfileUrl(GetParam().url);
    EXPECT_EQ(profile.has_value(), GetParam().expected) << GetParam().url;
    if (profile) {
        EXPECT_EQ(*profile, GetParam().url);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, SnsProfile,
    testing::Values(UrlCase{"https://www.instagram.com/sakuraya_tokyo/", true},
                    UrlCase{"https://instagram.com/sakuraya_tokyo?igsh=MXh0&utm_source=ig_web_button_share_sheet",
                            true},
                    UrlCase{"https://www.instagram.com/sharehouse_tokyo/", true},
                    UrlCase{"https://www.facebook.com/sakuraya.tokyo", true},
                    UrlCase{"https://m.facebook.com/profile.php?id=100012345678", true},
                    UrlCase{"https://x.com/sakuraya_tokyo", true}, UrlCase{"http://mobile.twitter.com/sakuraya", true},
                    UrlCase{"https://line.me/R/ti/p/@123abcde", true},
                    UrlCase{"https://www.youtube.com/@sakuraya", true},
                    UrlCase{"https://www.tiktok.com/@sakuraya?lang=ja", true},
                    UrlCase{"HTTPS://WWW.INSTAGRAM.COM/sakuraya_tokyo", true}));

INSTANTIATE_TEST_SUITE_P(
    NotProfiles, SnsProfile,
    testing::Values(UrlCase{"https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fsakura-ya.jp%2F", false},
                    UrlCase{"https://www.facebook.com/sharer.php?u=https%3A%2F%2Fsakura-ya.jp%2F", false},
                    UrlCase{"https://www.facebook.com/dialog/share?app_id=1&href=https%3A%2F%2Fsakura-ya.jp", false},
                    UrlCase{"https://www.facebook.com/plugins/page.php?href=https%3A%2F%2Fwww.facebook.com%2Fx", false},
                    UrlCase{"https://twitter.com/intent/tweet?text=%E3%81%95&url=https%3A%2F%2Fsakura-ya.jp", false},
                    UrlCase{"https://twitter.com/share?url=https%3A%2F%2Fsakura-ya.jp", false},
                    UrlCase{"https://line.me/R/msg/text/?%E3%81%95%E3%81%8F%E3%82%89%0Ahttps://sakura-ya.jp", false},
                    UrlCase{"https://social-plugins.line.me/lineit/share?url=https%3A%2F%2Fsakura-ya.jp", false},
                    UrlCase{"https://www.youtube.com/watch?v=abc123&feature=share", false},
                    UrlCase{"https://www.instagram.com/", false}, UrlCase{"https://www.instagram.com", false},
                    UrlCase{"https://www.facebook.com/?ref=logo", false},
                    UrlCase{"https://www.instagram.com/accounts/login/?next=%2Fsakuraya", false},
                    UrlCase{"https://notinstagram.com/sakuraya", false},
                    UrlCase{"https://instagram.com.sakura-ya.jp/sakuraya", false},
                    UrlCase{"https://sakura-ya.jp/instagram.com/sakuraya", false},
                    UrlCase{"ftp://instagram.com/sakuraya", false}, UrlCase{"instagram.com/sakuraya", false},
                    UrlCase{"", false}));

TEST(IsProfileHost, SnsHostsAndTheirMobileForms)
{
    for (const char* host : {"instagram.com", "www.facebook.com", "m.facebook.com", "mobile.twitter.com", "x.com",
                             "line.me", "www.youtube.com", "m.youtube.com", "www.tiktok.com"})
        EXPECT_TRUE(IsProfileHost(host)) << host;
    for (const char* host : {"", "box.com", "business.facebook.com", "page.line.me", "www.sakura-ya.jp", "com"})
        EXPECT_FALSE(IsProfileHost(host)) << host;
}

PageContent PageWithLinks(const std::vector<std::string>& urls)
{
    PageContent page;
    for (const std::string& url : urls)
        page.links.push_back({url, url, ""});
    return page;
}

TEST(SnsProfiles, EveryPageInOrderEachProfileOnce)
{
    const PageContent home = PageWithLinks({"https://sakura-ya.jp/menu", "https://www.instagram.com/sakuraya/",
                                            "https://twitter.com/intent/tweet?text=x", "https://x.com/sakuraya"});
    const PageContent contact = PageWithLinks({"https://instagram.com/sakuraya", "https://m.facebook.com/sakuraya",
                                               "https://www.facebook.com/sakuraya/", "https://www.x.com/sakuraya"});
    EXPECT_EQ(SnsProfiles({&home, nullptr, &contact}),
              (std::vector<std::string>{"https://www.instagram.com/sakuraya/", "https://x.com/sakuraya",
                                        "https://m.facebook.com/sakuraya"}));
}

TEST(SnsProfiles, AtMostTen)
{
    std::vector<std::string> urls;
    for (int i = 0; i < 14; ++i)
        urls.push_back("https://www.instagram.com/shop" + std::to_string(i));
    const PageContent page = PageWithLinks(urls);
    const std::vector<std::string> profiles = SnsProfiles({&page});
    ASSERT_EQ(profiles.size(), kMaxSnsProfiles);
    EXPECT_EQ(profiles.front(), urls.front());
    EXPECT_EQ(profiles.back(), urls[9]);
}

class PortalSite : public testing::TestWithParam<UrlCase> {};

TEST_P(PortalSite, NotTheShopsOwnSite)
{
    EXPECT_EQ(IsPortalOrSnsSite(GetParam().url), GetParam().expected) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, PortalSite,
    testing::Values(
        UrlCase{"https://ameblo.jp/sakuraya-blog/", true}, UrlCase{"http://sakuraya.blog.fc2.com/", true},
        UrlCase{"https://blog77.fc2.com/sakuraya", true}, UrlCase{"https://sakuraya.hatenablog.com/", true},
        UrlCase{"https://sakuraya.hatenablog.jp/", true}, UrlCase{"https://d.hatena.ne.jp/sakuraya/", true},
        UrlCase{"http://blog.livedoor.jp/sakuraya/", true}, UrlCase{"https://note.com/sakuraya", true},
        UrlCase{"https://sakuraya.jugem.jp/", true}, UrlCase{"http://sakuraya.seesaa.net/", true},
        UrlCase{"https://blog.goo.ne.jp/sakuraya", true}, UrlCase{"https://sakuraya.exblog.jp/", true},
        UrlCase{"https://tabelog.com/tokyo/A1301/A130101/13000000/", true},
        UrlCase{"https://www.hotpepper.jp/strJ000000000/", true}, UrlCase{"https://r.gnavi.co.jp/abc1234/", true},
        UrlCase{"https://retty.me/area/PRE13/ARE1/SUB101/100000000/", true},
        UrlCase{"https://www.instagram.com/sakuraya/", true}, UrlCase{"https://business.facebook.com/sakuraya", true},
        UrlCase{"https://line.me/R/ti/p/@abc", true}, UrlCase{"tabelog.com/tokyo/A1301/", true},
        UrlCase{"HTTPS://AMEBLO.JP/sakuraya", true}, UrlCase{"https://user:pw@ameblo.jp:443/sakuraya", true},
        UrlCase{"https://sakura-ya.jp/", false}, UrlCase{"http://sakuraya.web.fc2.com/", false},
        UrlCase{"https://www.goo.ne.jp/", false}, UrlCase{"https://www.sakura-ya.co.jp/blog/", false},
        UrlCase{"https://ameblo.jp.sakura-ya.jp/", false}, UrlCase{"https://notetabelog.com/", false},
        UrlCase{"https://sakura-ya.jp/?from=tabelog.com", false}, UrlCase{"", false}));

struct SentenceCase {
    const char* text;
    bool refusal;
};

class SalesRefusal : public testing::TestWithParam<SentenceCase> {};

TEST_P(SalesRefusal, ReadsTheSentence)
{
    EXPECT_EQ(HasSalesRefusal(GetParam().text), GetParam().refusal) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, SalesRefusal,
    testing::Values(
        SentenceCase{"営業のお電話はご遠慮ください", true}, SentenceCase{"ご遠慮なくお問い合わせください", false},
        SentenceCase{"営業時間外のお電話はお断りしております", false},
        SentenceCase{"セールス・勧誘の電話は固くお断りいたします", true},
        SentenceCase{"※営業目的でのフォームのご利用は禁止しております。", true},
        SentenceCase{"営業メールの送信はお控えください。", true},
        SentenceCase{"お断り：当店への売り込み", true}, // refusal first
        SentenceCase{"当店では、各種営業のご連絡はご遠慮願います", true},
        SentenceCase{"営業時間は11時から22時です。ご予約はご遠慮なくどうぞ。", false},
        SentenceCase{"勧誘あいうえおかきくけこさしすせそたちつてとお断り", true},    // 20 between
        SentenceCase{"勧誘あいうえおかきくけこさしすせそたちつてとなお断り", false}, // 21 between
        SentenceCase{"お断りあいうえおかきくけこさしすせそたちつてと勧誘", true},
        SentenceCase{"お断りあいうえおかきくけこさしすせそたちつてとな勧誘", false},
        SentenceCase{"営業電話   \n\t   お断り", true},
        SentenceCase{"勧誘あいうえおかきくけこさしすせそたちつて \n\t\u3000    お断り", true}, // blanks count once
        SentenceCase{"セールスのお電話について。当店は駐車場をご用意しておりますが、近隣店舗への駐車は禁止です", false},
        SentenceCase{"", false}, SentenceCase{"\xFF\xFE勧誘\xE3\x81お断り", true}));

} // namespace
} // namespace lumio::contacts
