// The walk over a parsed HTML page that gathers its visible text, links, forms, labels
// and protected e-mail codes, before any address is resolved.
#pragma once

#include "engine/contacts/pagecontent.h"

#include <cstddef>
#include <string>

struct _xmlDoc;

namespace lumio::contacts {

// Bounds on what one page can make, whatever its size.
struct WalkLimits {
    std::size_t links = 5000;
    std::size_t forms = 200;
    std::size_t fieldsPerForm = 500;
    std::size_t fields = 5000;
    std::size_t labels = 5000;
    std::size_t cfEmails = 1000;
    std::size_t textBytes = 4 * 1024 * 1024;
    std::size_t linkTextBytes = 1024; // per link
    std::size_t labelBytes = 512;     // per label
};

struct WalkedPage {
    // Links keep `url` empty and forms keep `action` as written; `url` is not set.
    PageContent content;
    std::string baseHref; // the first <base href>, as written; empty when there is none
};

// Walks the document without recursion, so no nesting depth can exhaust the stack.
// Text inside script, style, noscript, template, head, title and iframe is not visible;
// block elements and <br> separate words with a blank; runs of ASCII white space and
// no-break spaces collapse to one blank. Field types are the input's type in lower case
// ("text" when missing), "textarea" or "select"; a form's method is lower case, "get"
// when missing. Fields outside any form are not kept.
WalkedPage WalkPage(const _xmlDoc* document, const WalkLimits& limits = {});

} // namespace lumio::contacts
