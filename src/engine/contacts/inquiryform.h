// Whether a page's form is an inquiry form a shop offers for messages, as opposed to a
// search box, a login, a newsletter sign-up or a blog's comment form.
#pragma once

#include "engine/contacts/pagecontent.h"

#include <optional>
#include <string>

namespace lumio::contacts {

// True for a form with a textarea, no password field, that is not a search form
// (role=search, a field of type search, its only text field named q, s, keyword or
// search, "search" in its action's path or in its class or id), is not a blog's comment
// form ("comment" in its action's path or in its class or id), and that asks for at
// least two of: a name (お名前, 氏名, 名前, "name"), an e-mail address (メール, "mail",
// type=email), a telephone number (電話, "tel" starting a word, "phone", type=tel) and a
// company (会社, 企業, 法人, "company"). Each is looked for in the label, name, id and
// placeholder of the fields a person fills in (not hidden fields or buttons), ASCII case
// ignored. A field that names a company ("company_name", 会社名) counts as the company,
// never as the person's name.
bool IsInquiryForm(const PageForm& form);

// page.url when any form on the page is an inquiry form.
std::optional<std::string> InquiryFormPage(const PageContent& page);

} // namespace lumio::contacts
