// Reading fetched pages: visible text, links with their image text, forms with their
// labels, protected e-mail codes, and the bounds on hostile pages.
#include "engine/contacts/htmlpage.h"

#include "engine/contacts/utf8text.h"

#include "common/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace lumio::contacts {
namespace {

// Page address the tests read from; its path ends in a slash, so "menu.html" resolves to the site
// root and "/contact/" to the host.
constexpr const char* kHome = "https://www.matsukaze.example.jp/";

// Holds a title, style and script in the head, a script string that looks like an anchor, a
// comment, an image-only link, runs of &nbsp;, noscript text, tel: and mailto: links, an area in a
// map and a &copy; entity.
const char* const kRestaurantHome = R"(<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>手打ちそば 松風</title>
<style>body { color: #333; }</style>
<script>var shop = "<a href='/hidden/'>x</a>";</script></head>
<body>
<!-- ナビ ここから -->
<nav><ul>
  <li><a href="/">ホーム</a></li>
  <li><a href="menu.html">お品書き</a></li>
  <li><a href="/recruit/">採用情報</a></li>
  <li><a href="/contact/"><img src="btn_contact.png" alt="お問い合わせ"></a></li>
</ul></nav>
<main><h1>手打ちそば&nbsp;松風</h1>
<p>石臼挽きの<strong>十割</strong>そば。
   営業時間&nbsp;&nbsp;11:00-20:00</p>
<noscript>JavaScriptを有効にしてください</noscript>
<p>TEL <a href="tel:03-1234-5678">03-1234-5678</a> / <a href="mailto:info@matsukaze.example.jp">メール</a></p>
<map name="m"><area href="access.html" alt="アクセス"></map>
</main>
<footer><p>&copy; 松風</p></footer>
</body></html>)";

TEST(ReadPage, VisibleTextLeavesOutHeadScriptStyleCommentsAndNoscript)
{
    const PageContent page = ReadPage(kRestaurantHome, "text/html; charset=UTF-8", kHome);
    EXPECT_EQ(page.url, kHome);
    // Entities become characters, with &nbsp; as a blank. Any run of blanks becomes one, so the
    // two &nbsp; between 営業時間 and the hours give a single blank. Inline strong adds no blank,
    // while list items and paragraphs are set apart by one. The title, the image alt and the area
    // alt are absent.
    EXPECT_EQ(
        page.visibleText,
        "ホーム お品書き 採用情報 手打ちそば 松風 石臼挽きの十割そば。 営業時間 11:00-20:00 TEL 03-1234-5678 / メール © 松風");
}

TEST(ReadPage, LinksKeepHrefTextAndResolvedAddressInDocumentOrder)
{
    // The content type is empty here, so the reading depends only on the bytes and the page's own
    // meta charset.
    const PageContent page = ReadPage(kRestaurantHome, "", kHome);
    struct Expected {
        const char* href;
        const char* url;
        const char* text;
    };
    // The anchor inside the script string is absent. The tel: and mailto: links keep their href
    // but get an empty url. The image-only link takes its alt as text, and the map area counts as
    // a link with its alt.
    const Expected expected[] = {
        {"/", "https://www.matsukaze.example.jp/", "ホーム"},
        {"menu.html", "https://www.matsukaze.example.jp/menu.html", "お品書き"},
        {"/recruit/", "https://www.matsukaze.example.jp/recruit/", "採用情報"},
        {"/contact/", "https://www.matsukaze.example.jp/contact/", "お問い合わせ"},
        {"tel:03-1234-5678", "", "03-1234-5678"},
        {"mailto:info@matsukaze.example.jp", "", "メール"},
        {"access.html", "https://www.matsukaze.example.jp/access.html", "アクセス"},
    };
    ASSERT_EQ(page.links.size(), std::size(expected));
    for (std::size_t i = 0; i < page.links.size(); ++i) {
        EXPECT_EQ(page.links[i].href, expected[i].href) << i;
        EXPECT_EQ(page.links[i].url, expected[i].url) << i;
        EXPECT_EQ(page.links[i].text, expected[i].text) << i;
    }
}

TEST(ReadPage, LinkTextJoinsTextAndImageAltWithBlanks)
{
    // The leading blank inside the first anchor is dropped, and the alt and the span text are
    // joined by one blank. Two adjacent divs also come out as "ご 予約" with a blank between.
    const PageContent page = ReadPage(
        R"(<a href="/c/"> <img alt="お問い合わせ"><span>CONTACT</span></a><a href="/d/"><div>ご</div><div>予約</div></a>)",
        "", kHome);
    ASSERT_EQ(page.links.size(), 2U);
    EXPECT_EQ(page.links[0].text, "お問い合わせ CONTACT");
    EXPECT_EQ(page.links[1].text, "ご 予約");
}

TEST(ReadPage, BaseHrefResolvesLinksAndFormActions)
{
    // The base "/shop/tokyo/" is itself resolved against the page URL before links and actions are
    // resolved against it. "POST" comes back lowercased, and a form with no method gets "get".
    const PageContent page = ReadPage(R"(<html><head><base href="/shop/tokyo/"></head><body>
        <a href="contact.html">お問い合わせ</a><form action="send.php" method="POST"></form>
        <form></form></body></html>)",
                                      "", "https://matsukaze.example.jp/index.html");
    ASSERT_EQ(page.links.size(), 1U);
    EXPECT_EQ(page.links[0].url, "https://matsukaze.example.jp/shop/tokyo/contact.html");
    ASSERT_EQ(page.forms.size(), 2U);
    EXPECT_EQ(page.forms[0].action, "https://matsukaze.example.jp/shop/tokyo/send.php");
    EXPECT_EQ(page.forms[0].method, "post");
    // A form without an action posts back to the page itself, whatever the base says.
    EXPECT_EQ(page.forms[1].action, "https://matsukaze.example.jp/index.html");
    EXPECT_EQ(page.forms[1].method, "get");
}

TEST(ReadPage, FormFieldsWithTypesAndLabels)
{
    // The form's class and id come back joined by one blank. The input after </form> must not
    // count as a field of this form.
    const PageContent page = ReadPage(R"(<form action="/contact/send.cgi" class="contact-form" id="inquiry" role="form">
        <table>
          <tr><th><label for="f-name">お名前<span>必須</span></label></th><td><input id="f-name" name="your-name"></td></tr>
          <tr><th>メール</th><td><input type="EMAIL" name="your-email" placeholder="例）info@example.jp"></td></tr>
          <tr><td><label>ご用件 <select name="kind"><option>ご予約</option><option>その他</option></select></label></td></tr>
          <tr><td><label for="msg">内容</label><textarea id="msg" name="message">初期値</textarea></td></tr>
        </table>
        <input type="hidden" name="_formid" value="5"><input type="submit" value="送信">
        </form><input name="outside">)",
                                      "", kHome);
    ASSERT_EQ(page.forms.size(), 1U);
    const PageForm& form = page.forms[0];
    EXPECT_EQ(form.action, "https://www.matsukaze.example.jp/contact/send.cgi");
    EXPECT_EQ(form.role, "form");
    EXPECT_EQ(form.classAndId, "contact-form inquiry");
    struct Expected {
        const char* tag;
        const char* type;
        const char* name;
        const char* id;
        const char* placeholder;
        const char* label;
    };
    // Each row is traced from the markup above. The label for "f-name" joins its nested span with
    // no blank. The th text メール gives no label because no label element names that field. "EMAIL"
    // is lowercased, and a missing type reads as "text". A select wrapped in a label gets that
    // label's text without its options. The textarea's content is not taken as a placeholder.
    // Hidden and submit inputs stay in the list.
    const Expected expected[] = {
        {"input", "text", "your-name", "f-name", "", "お名前必須"},
        {"input", "email", "your-email", "", "例）info@example.jp", ""},
        {"select", "select", "kind", "", "", "ご用件"},
        {"textarea", "textarea", "message", "msg", "", "内容"},
        {"input", "hidden", "_formid", "", "", ""},
        {"input", "submit", "", "", "", ""},
    };
    ASSERT_EQ(form.fields.size(), std::size(expected));
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
        EXPECT_EQ(form.fields[i].tag, expected[i].tag) << i;
        EXPECT_EQ(form.fields[i].type, expected[i].type) << i;
        EXPECT_EQ(form.fields[i].name, expected[i].name) << i;
        EXPECT_EQ(form.fields[i].id, expected[i].id) << i;
        EXPECT_EQ(form.fields[i].placeholder, expected[i].placeholder) << i;
        EXPECT_EQ(form.fields[i].label, expected[i].label) << i;
    }
}

TEST(ReadPage, ProtectedEmailCodesFromAttributesAndLinks)
{
    // The first code appears twice, once after the link's fragment and once in data-cfemail, yet
    // the list holds it once. The second code comes from an absolute link, so the relative and
    // absolute forms of the path are both recognised.
    const PageContent page = ReadPage(R"(<p>メール: <a href="/cdn-cgi/l/email-protection#6a03040c052a">
        <span class="__cf_email__" data-cfemail="6a03040c052a">[email&#160;protected]</span></a></p>
        <a href="https://www.matsukaze.example.jp/cdn-cgi/l/email-protection#1b72757d74">x</a>)",
                                      "", kHome);
    EXPECT_EQ(page.cfEmails, (std::vector<std::string>{"6a03040c052a", "1b72757d74"}));
}

TEST(ReadPage, ShiftJisPageDeclaredInItsMetaReadsRight)
{
    const std::string utf8 =
        R"(<html><head><meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS"></head>
        <body><p>①ランチ ㈱松風</p><a href="/toiawase.html">お問合せ</a></body></html>)";
    // The content type names no charset, so the meta http-equiv line is what declares Shift_JIS. ①
    // and ㈱ must come back unchanged after the round trip through code page 932 bytes.
    const PageContent page = ReadPage(Utf8ToCp932(utf8), "text/html", kHome);
    EXPECT_EQ(page.visibleText, "①ランチ ㈱松風 お問合せ");
    ASSERT_EQ(page.links.size(), 1U);
    EXPECT_EQ(page.links[0].text, "お問合せ");
}

TEST(ReadPage, EmptyAndBrokenPagesGiveEmptyContent)
{
    const PageContent empty = ReadPage("", "", kHome);
    EXPECT_EQ(empty.url, kHome);
    EXPECT_TRUE(empty.visibleText.empty());
    EXPECT_TRUE(empty.links.empty());
    // Holds a NUL byte inside text, an unclosed p, stray closing tags and a trailing "<<<". The
    // link before them must still resolve, and the text must stay valid UTF-8.
    const std::string nul = std::string("<a href=\"/x\"><p>営業") + '\0' + "時間</a></table></div><<<";
    const PageContent broken = ReadPage(nul, "", kHome);
    EXPECT_TRUE(IsValidUtf8(broken.visibleText));
    ASSERT_EQ(broken.links.size(), 1U);
    EXPECT_EQ(broken.links[0].url, "https://www.matsukaze.example.jp/x");
}

TEST(ReadPage, ManyLinksAreBounded)
{
    std::string body;
    for (int i = 0; i < 6000; ++i)
        body += "<a href=\"/p" + std::to_string(i) + "\">p</a>";
    const PageContent page = ReadPage(body, "", kHome);
    // Of 6000 links only 5000 are kept. The last kept one is p4999, so the first links in document
    // order survive and the later ones are dropped.
    ASSERT_EQ(page.links.size(), 5000U);
    EXPECT_EQ(page.links.back().url, "https://www.matsukaze.example.jp/p4999");
}

TEST(ReadPage, DeepNestingDoesNotExhaustTheStack)
{
    // The parser drops what lies deeper than its own nesting bound; what came before stays.
    std::string body = "<a href=\"/contact/\">お問い合わせ</a>";
    // Each pass opens two elements, which makes 200000 unclosed levels after the link.
    for (int i = 0; i < 100000; ++i)
        body += "<div><span>";
    body += "奥";
    const PageContent page = ReadPage(body, "", kHome);
    ASSERT_FALSE(page.links.empty());
    EXPECT_EQ(page.links[0].url, "https://www.matsukaze.example.jp/contact/");
    EXPECT_TRUE(page.visibleText.starts_with("お問い合わせ"));
}

TEST(ReadPage, VisibleTextIsBoundedAndStaysValid)
{
    std::string body = "<p>";
    // Each "営業 " is 7 bytes, two 3-byte characters and a blank, so 700000 of them make 4900000
    // bytes. That is past the 4194304-byte cap. The text must be cut no more than 8 bytes below
    // the cap, never inside a character, and never end with a blank.
    for (int i = 0; i < 700000; ++i)
        body += "営業 ";
    const PageContent page = ReadPage(body, "", kHome);
    EXPECT_LE(page.visibleText.size(), 4U * 1024 * 1024);
    EXPECT_GT(page.visibleText.size(), 4U * 1024 * 1024 - 8);
    EXPECT_TRUE(IsValidUtf8(page.visibleText));
    EXPECT_NE(page.visibleText.back(), ' ');
}

} // namespace
} // namespace lumio::contacts
