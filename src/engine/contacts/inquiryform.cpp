// Telling an inquiry form from search, login, sign-up and comment forms.
#include "engine/contacts/inquiryform.h"
#include "engine/contacts/asciitext.h"

#include "engine/contacts/weburl.h"

#include <array>
#include <initializer_list>
#include <string_view>

namespace lumio::contacts {
namespace {

// Matched against text with ASCII letters in lower case.
constexpr std::array<std::string_view, 4> kNameWords{"お名前", "氏名", "名前", "name"};
constexpr std::array<std::string_view, 2> kMailWords{"メール", "mail"};
constexpr std::array<std::string_view, 2> kTelWords{"電話", "phone"};
constexpr std::array<std::string_view, 4> kCompanyWords{"会社", "企業", "法人", "company"};
// Names a lone text field of a search box carries; compared whole with ==, so "keywords" or
// "sname" do not count.
constexpr std::array<std::string_view, 4> kSearchNames{"q", "s", "keyword", "search"};

// Lower case only, as every text this sees has been through AsciiLower; a digit, '-', '_' or line
// break before "tel" counts as a word start.
bool IsLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

// "tel" where a word starts: tel, tel1, your-tel, telephone; not hotel.
bool HasTelWord(std::string_view text)
{
    // Each occurrence is tried, so "hotel_tel" still matches at its second one.
    for (std::size_t at = text.find("tel"); at != std::string_view::npos; at = text.find("tel", at + 1)) {
        if (at == 0 || !IsLetter(text[at - 1]))
            return true;
    }
    return false;
}

// Fields a person does not type into say nothing about what the form asks.
bool IsFilledIn(const FormField& field)
{
    const std::string_view type = field.type;
    return type != "hidden" && type != "submit" && type != "button" && type != "image" && type != "reset";
}

// A search box, or a blog's comment form (comments-post.php, id="commentform").
bool IsSearchOrCommentForm(const PageForm& form)
{
    const std::optional<UrlParts> action = ParseHttpUrl(form.action);
    const std::string actionPath = AsciiLower(action ? action->path : form.action);
    const std::string classAndId = AsciiLower(form.classAndId);
    if (AsciiLower(form.role) == "search")
        return true;
    for (const std::string_view word : {"search", "comment"}) {
        if (actionPath.find(word) != std::string::npos || classAndId.find(word) != std::string::npos)
            return true;
    }
    // searchName ends up describing the last plain text input, which only matters when there is
    // exactly one.
    std::size_t textFields = 0;
    bool searchName = false;
    for (const FormField& field : form.fields) {
        if (field.type == "search")
            return true;
        if (field.tag == "input" && field.type == "text") {
            ++textFields;
            const std::string name = AsciiLower(field.name);
            searchName = false;
            for (const std::string_view word : kSearchNames)
                searchName = searchName || name == word;
        }
    }
    // Example: a field named q of type text plus a submit button give textFields 1 and searchName
    // true, so a search form; a second text field turns it off.
    return textFields == 1 && searchName;
}

// Each flag only turns on, so a topic counts once however many fields name it.
struct Topics {
    bool name = false;
    bool mail = false;
    bool tel = false;
    bool company = false;

    int Count() const { return int{name} + int{mail} + int{tel} + int{company}; }
};

void AddTopics(const FormField& field, Topics& topics)
{
    // Line breaks keep a word from running across two attributes.
    const std::string text = AsciiLower(field.label + "\n" + field.name + "\n" + field.id + "\n" + field.placeholder);
    // The company test runs first: "company_name" holds "name" as well, but sets only company, so
    // one such field cannot count as two topics.
    const bool company = ContainsAny(text, kCompanyWords);
    topics.company = topics.company || company;
    topics.name = topics.name || (!company && ContainsAny(text, kNameWords));
    topics.mail = topics.mail || field.type == "email" || ContainsAny(text, kMailWords);
    topics.tel = topics.tel || field.type == "tel" || ContainsAny(text, kTelWords) || HasTelWord(text);
}

} // namespace

bool IsInquiryForm(const PageForm& form)
{
    bool textarea = false;
    for (const FormField& field : form.fields) {
        // A password field rules the form out whatever else it holds, before the costlier checks
        // run.
        if (field.type == "password")
            return false;
        textarea = textarea || field.tag == "textarea";
    }
    if (!textarea || IsSearchOrCommentForm(form))
        return false;
    Topics topics;
    for (const FormField& field : form.fields) {
        // Hidden fields and buttons are skipped, so a hidden "name" or "mail" value adds no topic.
        if (IsFilledIn(field))
            AddTopics(field, topics);
    }
    // Example: a textarea plus fields labelled お名前 and メール give name and mail, Count 2, an inquiry
    // form; a textarea and a lone mail field give 1.
    return topics.Count() >= 2;
}

std::optional<std::string> InquiryFormPage(const PageContent& page)
{
    // The first inquiry form found decides, and the page's own URL is returned, not the form's
    // action.
    for (const PageForm& form : page.forms) {
        if (IsInquiryForm(form))
            return page.url;
    }
    return std::nullopt;
}

} // namespace lumio::contacts
