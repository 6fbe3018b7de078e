// What the contact readers need of one fetched page, in UTF-8: its visible text, its links
// and its forms. Made by ReadPage (htmlpage.h); read by the contact-page, form, e-mail,
// profile and refusal readers.
#pragma once

#include <string>
#include <vector>

namespace lumio::contacts {

struct PageLink {
    std::string href; // as written in the page (entities decoded)
    std::string url;  // absolute, resolved against the page's URL; empty when it cannot be
    std::string text; // the link's text with the alt text of its images, white space collapsed
};

struct FormField {
    std::string tag;         // "input", "textarea" or "select"
    std::string type;        // lower case; "text" for an input without a type
    std::string name;        // the name attribute
    std::string id;          // the id attribute
    std::string placeholder; // the placeholder attribute
    std::string label;       // the text of its <label> (by for=id, or the label around it)
};

struct PageForm {
    std::string action;            // resolved against the page's URL
    std::string method;            // lower case
    std::string role;              // role attribute; "search" marks a search form
    std::string classAndId;        // class and id attributes, joined by a blank
    std::vector<FormField> fields; // in document order
};

struct PageContent {
    std::string url;                   // the page's own URL (after redirects)
    std::string visibleText;           // text a reader sees: no script, style, head or comment;
                                       // white space collapsed to one blank
    std::vector<PageLink> links;       // every <a href> and <area href>, in document order
    std::vector<PageForm> forms;       // every <form>, in document order
    std::vector<std::string> cfEmails; // data-cfemail values as written (hex), in order
};

} // namespace lumio::contacts
