// Telling a shop's inquiry form from search boxes, logins, sign-ups and comment forms.
#include "engine/contacts/inquiryform.h"

#include "engine/contacts/htmlpage.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace lumio::contacts {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

constexpr const char* kPage = "https://www.matsukaze.example.jp/contact/";

// html must hold exactly one form, because the test asserts a single parsed form before judging
// it.
struct FormCase {
    const char* name;
    const char* html; // one <form>
    bool inquiry;
};

class InquiryForms : public testing::TestWithParam<FormCase> {};

TEST_P(InquiryForms, AreToldFromOtherForms)
{
    // Each form goes through ReadPage, so its labels, types and placeholders come from the page
    // reader exactly as a fetched page would give them.
    const PageContent page = ReadPage(GetParam().html, "", kPage);
    ASSERT_EQ(page.forms.size(), 1U);
    EXPECT_EQ(IsInquiryForm(page.forms[0]), GetParam().inquiry);
}

// The true rows pair a name, mail or telephone signal with a textarea, whether the signal comes
// from labels, field names, placeholders or types. Several false rows name the limits. A company
// name alone is no person name, and "hotel" must not count as a telephone field. Hidden fields add
// nothing, and e-mail plus a message is one topic short. A search form is caught by its role, a
// search-type field, a lone text field with a search placeholder, "search" in the action, or a
// class in any case. A password field, a comment form or a form with no textarea also fails.
INSTANTIATE_TEST_SUITE_P(
    Rows, InquiryForms,
    testing::Values(
        FormCase{"JapaneseLabels", R"(<form action="confirm.php" method="post"><dl>
            <dt><label for="n">お名前</label></dt><dd><input id="n" name="f1"></dd>
            <dt><label for="m">メールアドレス</label></dt><dd><input id="m" name="f2"></dd>
            <dt><label for="t">電話番号</label></dt><dd><input id="t" name="f3"></dd>
            <dt><label for="b">お問い合わせ内容</label></dt><dd><textarea id="b" name="f4"></textarea></dd>
            </dl><input type="submit" value="確認"></form>)",
                 true},
        FormCase{"FieldNamesOfAMailFormScript", R"(<form action="/cgi-bin/mailform.cgi" method="post"><table>
            <tr><th>お名前</th><td><input name="お名前"></td></tr><tr><th>E-mail</th><td><input name="email"></td></tr>
            <tr><th>内容</th><td><textarea name="内容"></textarea></td></tr></table></form>)",
                 true},
        FormCase{"PlaceholdersAndTypesOnly", R"(<form method="post"><input type="email" placeholder="info@example.jp">
            <input type="tel" placeholder="03-0000-0000"><textarea></textarea></form>)",
                 true},
        FormCase{"CompanyAndTelephone", R"(<form method="post"><input name="company_name" placeholder="会社名">
            <input name="tel1"><textarea name="body"></textarea></form>)",
                 true},
        FormCase{"CompanyNameIsNotAPersonName", R"(<form method="post"><input name="company_name">
            <textarea name="body"></textarea></form>)",
                 false},
        FormCase{"HotelIsNoTelephone", R"(<form method="post"><input name="hotel"><input name="your-name">
            <textarea name="body"></textarea></form>)",
                 false},
        FormCase{"HiddenFieldsSayNothing", R"(<form method="post"><input type="hidden" name="mail_to" value="x">
            <input type="hidden" name="name" value="y"><input name="your-name"><textarea name="body"></textarea></form>)",
                 false},
        FormCase{"OneTopicIsNotEnough", R"(<form method="post"><input type="email" name="email">
            <textarea name="message"></textarea></form>)",
                 false},
        FormCase{"SearchByRole",
                 R"(<form role="search"><input name="name"><input name="email"><textarea></textarea></form>)", false},
        FormCase{"SearchByFieldType",
                 R"(<form><input type="search" name="tel"><input name="email"><textarea></textarea></form>)", false},
        FormCase{"SearchByTheOnlyTextField",
                 R"(<form action="/"><input name="s" placeholder="メールで検索"><input type="tel">
            <textarea></textarea></form>)",
                 false},
        FormCase{"SearchByAction", R"(<form action="/site-search/results"><input name="name"><input name="mail">
            <textarea></textarea></form>)",
                 false},
        FormCase{"SearchByClass",
                 R"(<form class="header-Search"><input name="name"><input name="mail"><textarea></textarea></form>)",
                 false},
        FormCase{"LoginWithPassword", R"(<form action="/login" method="post"><input name="email"><input name="name">
            <input type="password" name="pw"><textarea name="memo"></textarea></form>)",
                 false},
        FormCase{"BlogCommentForm",
                 R"(<form action="https://www.matsukaze.example.jp/blog/comments-post.php" method="post"
            id="commentform" class="comment-form"><label for="author">名前</label><input id="author" name="author">
            <label for="email">メール</label><input id="email" name="email" type="email">
            <textarea id="comment" name="comment"></textarea></form>)",
                 false},
        FormCase{"NewsletterWithoutTextarea",
                 R"(<form action="/mailmagazine/" method="post"><input name="name" placeholder="お名前">
            <input type="email" name="email" placeholder="メールアドレス"><input type="submit" value="登録"></form>)",
                 false}),
    test::CaseName());

TEST(InquiryFormPage, IsThePageWhenAnyFormIsAnInquiryForm)
{
    const char* const html = R"(<form role="search" action="/search"><input name="q"></form>
        <form method="post" class="contact-form"><input name="your-name"><input type="email" name="your-email">
        <textarea name="your-message"></textarea></form>)";
    // The search form comes first, so the page qualifies because a later form does. The answer is
    // then the page's own URL. A page with only a search form, or with no form, gives nullopt.
    EXPECT_EQ(InquiryFormPage(ReadPage(html, "", kPage)), std::optional<std::string>(kPage));
    EXPECT_EQ(InquiryFormPage(ReadPage(R"(<form role="search"><input name="q"></form>)", "", kPage)), std::nullopt);
    EXPECT_EQ(InquiryFormPage(ReadPage("<p>お電話でどうぞ</p>", "", kPage)), std::nullopt);
}

} // namespace
} // namespace lumio::contacts
