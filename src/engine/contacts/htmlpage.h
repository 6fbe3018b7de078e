// Reading a fetched HTML page into what the contact readers need: its visible text,
// links, forms and protected e-mail codes, all in UTF-8 with addresses made absolute.
#pragma once

#include "engine/contacts/pagecontent.h"

#include <string_view>

namespace lumio::contacts {

// The content of `body`, decoded as PageTextToUtf8 does and parsed with libxml2's
// forgiving HTML parser (no network, no external entities). Link and form addresses are
// resolved against the page's first <base href> if it has a usable one, else against
// `pageUrl`; a link that is not http(s) (mailto:, tel:, javascript:) or cannot be
// resolved keeps `url` empty, and a form without an action posts to `pageUrl`. Hrefs of
// the form /cdn-cgi/l/email-protection#HEX add HEX to cfEmails, as data-cfemail does
// (each code once). The work is bounded (see WalkLimits): at most 5000 links, 200
// forms, 500 fields a form and 4 MiB of visible text.
PageContent ReadPage(std::string_view body, std::string_view contentTypeHeader, std::string_view pageUrl);

} // namespace lumio::contacts
