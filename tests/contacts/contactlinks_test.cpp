// Finding a shop's contact page among its home page's links, and Google Forms links.
#include "engine/contacts/contactlinks.h"

#include "engine/contacts/htmlpage.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumio::contacts {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

struct CandidateCase {
    const char* name;
    const char* pageUrl;
    const char* html;
    std::vector<std::string> expected;
};

class ContactCandidates : public testing::TestWithParam<CandidateCase> {};

TEST_P(ContactCandidates, AreTheSiteOwnContactLinks)
{
    const CandidateCase& c = GetParam();
    EXPECT_EQ(ContactPageCandidates(ReadPage(c.html, "", c.pageUrl)), c.expected);
}

constexpr const char* kHome = "https://www.matsukaze.example.jp/";

INSTANTIATE_TEST_SUITE_P(
    Rows, ContactCandidates,
    testing::Values(
        CandidateCase{"RestaurantNavigation",
                      kHome,
                      R"(<nav><a href="/">ホーム</a><a href="/menu/">お品書き</a><a href="/shop/">店舗案内</a>
               <a href="/recruit/">採用情報</a><a href="/contact/">お問い合わせ</a></nav>)",
                      {"https://www.matsukaze.example.jp/contact/"}},
        CandidateCase{
            "RecruitingInquiryBeforeTheContactPage",
            kHome,
            R"(<a href="/contact/?type=job">採用に関するお問い合わせ</a><a href="/form/entry.php">求人へのご相談</a>
               <a href="/form/doc.php">資料請求・お問い合わせ</a><a href="/mail/">メルマガ登録</a>
               <a href="/contact/recruit.html">Contact</a><a href="/careers/contact/">お問い合わせ</a>
               <a href="/enquete/">アンケートのお問合せ</a><a href="/form/general.php">お問合せ</a>)",
            {"https://www.matsukaze.example.jp/form/general.php"}},
        CandidateCase{"ImageLinkWithAltText",
                      kHome,
                      R"(<a href="/form1.html"><img src="/img/btn01.png" alt="お問い合わせ"></a>)",
                      {"https://www.matsukaze.example.jp/form1.html"}},
        CandidateCase{"ContactPathWithEnglishText",
                      kHome,
                      R"(<a href="/about/">ABOUT</a><a href="/contact/">CONTACT</a>)",
                      {"https://www.matsukaze.example.jp/contact/"}},
        CandidateCase{"PathSegmentsAloneOrWithExtension",
                      kHome,
                      R"(<a href="/toiawase.php">→</a><a href="/OTOIAWASE/">→</a><a href="/Inquiry.HTML">→</a>
               <a href="/form/contact.cgi?x=1">→</a><a href="/contacts/">→</a><a href="/contact-us/">→</a>
               <a href="/contact.">→</a>)",
                      {"https://www.matsukaze.example.jp/toiawase.php", "https://www.matsukaze.example.jp/OTOIAWASE/",
                       "https://www.matsukaze.example.jp/Inquiry.HTML",
                       "https://www.matsukaze.example.jp/form/contact.cgi?x=1"}},
        CandidateCase{"OtherHostIsNotTheShop",
                      kHome,
                      R"(<a href="https://portal.example.com/shop/123/contact/">お問い合わせ（予約サイト）</a>
               <a href="https://matsukaze.example.jp.evil.example/contact/">お問い合わせ</a>)",
                      {}},
        CandidateCase{"WwwIgnoredOnTheLink",
                      kHome,
                      R"(<a href="https://matsukaze.example.jp/contact.html">ご相談</a>)",
                      {"https://matsukaze.example.jp/contact.html"}},
        CandidateCase{"WwwIgnoredOnThePage",
                      "http://matsukaze.example.jp/",
                      R"(<a href="https://www.matsukaze.example.jp/inquiry/">Inquiry</a>)",
                      {"https://www.matsukaze.example.jp/inquiry/"}},
        CandidateCase{
            "BaseHrefDecidesTheAddress",
            "https://matsukaze.example.jp/",
            R"(<head><base href="https://matsukaze.example.jp/ginza/"></head><a href="contact/">お問合せ</a>)",
            {"https://matsukaze.example.jp/ginza/contact/"}},
        CandidateCase{"SamePageAnchorsTelAndMailto",
                      kHome,
                      R"(<a href="#contact">お問い合わせ</a><a href="tel:0312345678">電話でお問い合わせ</a>
               <a href="mailto:info@matsukaze.example.jp">メールでお問い合わせ</a><a href="/">お問い合わせはこちら</a>
               <a href="javascript:;">contact</a>)",
                      {}},
        CandidateCase{
            "ThePageItselfIsNoCandidate",
            "https://www.matsukaze.example.jp/contact/",
            R"(<a href="/contact/">お問い合わせ</a><a href="https://matsukaze.example.jp/contact/#form">フォーム</a>
               <a href="/contact/thanks.html">contact</a>)",
            {"https://www.matsukaze.example.jp/contact/thanks.html"}},
        CandidateCase{
            "DuplicatesWithoutFragmentOnce",
            kHome,
            R"(<header><a href="/contact/">お問い合わせ</a></header><footer><a href="/contact/#form">CONTACT</a>
               <a href="/contact/?lang=en">Contact</a></footer>)",
            {"https://www.matsukaze.example.jp/contact/", "https://www.matsukaze.example.jp/contact/?lang=en"}},
        CandidateCase{
            "JapanesePathDecodedForExclusion",
            kHome,
            R"(<a href="/採用/お問い合わせ/">お問い合わせ</a><a href="/%E3%81%8A%E5%95%8F%E3%81%84%E5%90%88%E3%82%8F%E3%81%9B/">お問い合わせ</a>)",
            {"https://www.matsukaze.example.jp/%E3%81%8A%E5%95%8F%E3%81%84%E5%90%88%E3%82%8F%E3%81%9B/"}},
        CandidateCase{"PageWithoutUsableAddress",
                      "",
                      R"(<a href="https://a.example.jp/contact/">お問い合わせ</a>)",
                      {}}),
    test::CaseName());

struct FormsCase {
    const char* name;
    const char* html;
    std::optional<std::string> expected;
};

class GoogleForms : public testing::TestWithParam<FormsCase> {};

TEST_P(GoogleForms, FirstLinkToAGoogleForm)
{
    EXPECT_EQ(GoogleFormsLink(ReadPage(GetParam().html, "", kHome)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GoogleForms,
    testing::Values(
        FormsCase{"DocsForm",
                  R"(<a href="https://docs.google.com/document/d/abc/">メニュー表</a>
                           <a href="https://docs.google.com/forms/d/e/1FAIpQLSf/viewform?usp=sf_link">ご予約・お問い合わせ</a>
                           <a href="https://forms.gle/Ab12Cd">別フォーム</a>)",
                  "https://docs.google.com/forms/d/e/1FAIpQLSf/viewform?usp=sf_link"},
        FormsCase{"ShortLink", R"(<a href="https://forms.gle/Ab12Cd">お問い合わせ</a>)", "https://forms.gle/Ab12Cd"},
        FormsCase{"NoFormItself", R"(<a href="https://forms.gle/">x</a><a href="https://docs.google.com/forms/">x</a>
                                     <a href="https://docs.google.com.example.jp/forms/d/x">x</a>)",
                  std::nullopt},
        FormsCase{"None", R"(<a href="/contact/">お問い合わせ</a>)", std::nullopt}),
    test::CaseName());

} // namespace
} // namespace lumio::contacts
