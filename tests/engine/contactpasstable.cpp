/*
 * Builds the table of shop sites that one whole contact pass visits in its test. Each SiteCase
 * gives the fake replies for its paths, with any other path getting 404, and the form, emails,
 * sns, refusal and state its row should hold. It also gives the paths the pass should request, in
 * order, and the least pause between them. Robots and Page wrap FakeReply, kFormPage is the shared
 * contact form page, and CfEmail builds a Cloudflare-style data-cfemail value for the
 * address-hiding case.
 */
#include "contactpasstable.h"

#include "fixture.h"

#include <cstdio>

namespace lumio::test {
namespace {

// One contact form page with name, mail and body fields and a submit button, served by several
// sites as their form.
const std::string kFormPage = "<html><body><h1>お問い合わせ</h1><form action=\"/send\" method=\"post\">"
                              "<label for=n>お名前</label><input id=n name=name>"
                              "<label for=m>メールアドレス</label><input id=m name=mail type=email>"
                              "<label for=b>お問い合わせ内容</label><textarea id=b name=body></textarea>"
                              "<button>送信する</button></form></body></html>";

// The robots.txt body is served as text, exactly as given.
FakeReply Robots(const std::string& text)
{
    return FakeReply::Text(text);
}

// Wraps body in a minimal html and body pair and serves it with status 200.
FakeReply Page(const std::string& body)
{
    return FakeReply::Html(200, "<html><body>" + body + "</body></html>");
}

// The data-cfemail value that hides `address` with `key`.
std::string CfEmail(unsigned char key, const std::string& address)
{
    // The key comes first as two hex digits, then each address byte XORed with the key; with key
    // 0x5a, 'm' (0x6d) becomes 0x37, giving "5a37…".
    std::string hex;
    // Two hex digits plus the terminating null fit in three chars.
    char byte[3];
    std::snprintf(byte, sizeof byte, "%02x", key);
    hex += byte;
    // Iterating as unsigned char keeps bytes above 0x7f from sign-extending before the XOR.
    for (unsigned char c : address) {
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned>(c ^ key));
        hex += byte;
    }
    return hex;
}

} // namespace

std::vector<SiteCase> ContactSiteTable()
{
    // Allows every path except /private/, which no site of the table uses.
    const std::string allowAll = "User-agent: *\nDisallow: /private/\n";
    return {
        {"FormPageAndMailto",
         {{"/robots.txt", Robots(allowAll)},
          {"/", Page("<a href=\"/contact/\">お問い合わせ</a> <a href=\"mailto:info@hana-ya.jp\">メール</a>")},
          {"/contact/", FakeReply::Html(200, kFormPage)}},
         "{site}/contact/",
         "info@hana-ya.jp",
         "",
         "",
         "取得済",
         {"/robots.txt", "/", "/contact/"}},
        {"RobotsForbidsEverything",
         {{"/robots.txt", Robots("User-agent: *\nDisallow: /\n")},
          {"/", Page("<a href=\"/contact/\">お問い合わせ</a> info@kaze-ya.jp")},
          {"/contact/", FakeReply::Html(200, kFormPage)}},
         "",
         "",
         "",
         "",
         "robots.txtで不可",
         {"/robots.txt"}},
        // No robots.txt at all (404): everything is allowed.
        {"ShiftJisPageWithRefusal",
         {{"/", FakeReply::Text(Sjis("<html><body><p>ご連絡は info＠sakura-tei.jp まで。"
                                     "営業のお電話はご遠慮ください。</p></body></html>"),
                                "text/html; charset=Shift_JIS")}},
         "",
         "info@sakura-tei.jp",
         "",
         "あり",
         "取得済",
         {"/robots.txt", "/"}},
        {"WelcomingWordsAreNoRefusal",
         {{"/robots.txt", Robots(allowAll)},
          {"/", Page("<p>ご遠慮なくお問い合わせください。<a href=\"mailto:yoyaku@tsuki-an.jp\">メール</a></p>")}},
         "",
         "yoyaku@tsuki-an.jp",
         "",
         "",
         "取得済",
         {"/robots.txt", "/"}},
        {"JunkAddressesAndCloudflareAddress",
         {{"/robots.txt", Robots(allowAll)},
          {"/", Page("<img src=\"logo@2x.png\" alt=\"\"><p>logo@2x.png info@example.com</p>"
                     "<a href=\"/cdn-cgi/l/email-protection\" class=\"__cf_email__\" data-cfemail=\""
                     + CfEmail(0x5a, "mail@cf-kissa.jp") + "\">[email&#160;protected]</a>")}},
         "",
         "mail@cf-kissa.jp",
         "",
         "",
         "取得済",
         {"/robots.txt", "/"}},
        {"GoogleFormsLinkIsTheForm",
         {{"/robots.txt", Robots(allowAll)},
          {"/", Page("<a href=\"https://docs.google.com/forms/d/e/1FAIpQLSe0/viewform\">お問い合わせフォーム</a>")}},
         "https://docs.google.com/forms/d/e/1FAIpQLSe0/viewform",
         "",
         "",
         "",
         "取得済",
         {"/robots.txt", "/"}},
        {"RecruitLinkBeforeTheContactLink",
         {{"/robots.txt", Robots(allowAll)},
          {"/",
           Page("<a href=\"/recruit/entry.html\">採用のお問い合わせ</a> <a href=\"/inquiry.html\">お問い合わせ</a>")},
          {"/recruit/entry.html", FakeReply::Html(200, kFormPage)},
          {"/inquiry.html", FakeReply::Html(200, kFormPage)}},
         "{site}/inquiry.html",
         "",
         "",
         "",
         "取得済",
         {"/robots.txt", "/", "/inquiry.html"}},
        {"ProfilesButNotShareLinks",
         {{"/robots.txt", Robots(allowAll)},
          {"/", Page("<a href=\"https://www.instagram.com/hoshi_cafe/\">Instagram</a>"
                     "<a href=\"https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fhoshi.jp%2F\">シェア</a>"
                     "<a href=\"https://twitter.com/intent/tweet?text=hoshi\">ポスト</a>"
                     "<a href=\"https://x.com/hoshi_cafe\">X</a>")}},
         "",
         "",
         "https://www.instagram.com/hoshi_cafe/ https://x.com/hoshi_cafe",
         "",
         "連絡先なし", // a profile alone is no form and no address

         {"/robots.txt", "/"}},
        {"NothingToContactBy",
         {{"/robots.txt", Robots(allowAll)}, {"/", Page("<p>営業時間 11:00〜22:00 定休日 月曜</p>")}},
         "",
         "",
         "",
         "",
         "連絡先なし",
         {"/robots.txt", "/"}},
        {"RobotsGroupOfThisProgram",
         {{"/robots.txt", Robots("User-agent: *\nDisallow:\n\nUser-agent: lumiomap\nDisallow: /\n")},
          {"/", Page("<a href=\"mailto:info@mado-ya.jp\">メール</a>")}},
         "",
         "",
         "",
         "",
         "robots.txtで不可",
         {"/robots.txt"}},
        {"CrawlDelayIsKept",
         {{"/robots.txt", Robots("User-agent: *\nCrawl-delay: 1.5\n")},
          {"/", Page("<a href=\"mailto:info@yukkuri.jp\">メール</a>")}},
         "",
         "info@yukkuri.jp",
         "",
         "",
         "取得済",
         {"/robots.txt", "/"},
         std::chrono::milliseconds(1500)},
        {"MissingHomePage", {{"/robots.txt", Robots(allowAll)}}, "", "", "", "", "応答なし", {"/robots.txt", "/"}},
    };
}

} // namespace lumio::test
