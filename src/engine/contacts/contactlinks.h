// Which links of a shop's home page lead to its contact page, and a Google Forms link,
// which is an inquiry form as it stands.
#pragma once

#include "engine/contacts/pagecontent.h"

#include <optional>
#include <string>
#include <vector>

namespace lumio::contacts {

// The links that look like the site's own contact page, in document order, each once
// (compared without "#…") and without "#…". A candidate is an http(s) link on the page's
// host (a leading "www." ignored on both) whose text (image alt text included) has
// お問い合わせ, お問合せ, 問い合わせ, 問い合せ, 問合せ, ご相談, "contact" or "inquiry" (ASCII
// case ignored), or whose path has a segment contact, inquiry, toiawase or otoiawase
// (alone or with an extension: contact.html). A link about 採用, 求人, 資料請求, メルマガ,
// アンケート, recruit, career or job (in its text or its percent-decoded address) is never
// one, nor a "#…" link, nor the page itself. The caller takes the first one robots.txt
// allows.
std::vector<std::string> ContactPageCandidates(const PageContent& page);

// The address of the first link to docs.google.com/forms/… or forms.gle/…; nullopt when
// the page has none.
std::optional<std::string> GoogleFormsLink(const PageContent& page);

} // namespace lumio::contacts
