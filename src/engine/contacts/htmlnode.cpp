// libxml2 node helpers for the page walk.
#include "engine/contacts/htmlnode.h"

#include "engine/contacts/utf8text.h"

#include <unordered_set>

namespace lumio::contacts {

std::string_view NodeName(const xmlNode* node)
{
    return node->name ? std::string_view(reinterpret_cast<const char*>(node->name)) : std::string_view();
}

std::string NodeAttribute(const xmlNode* node, const char* name, bool* present)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (present)
        *present = value != nullptr;
    if (!value)
        return {};
    const std::string_view text(reinterpret_cast<const char*>(value));
    std::string out = IsValidUtf8(text) ? std::string(text) : RepairUtf8(text);
    xmlFree(value);
    return out;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool IsBlockElement(std::string_view name)
{
    static const std::unordered_set<std::string_view> kBlocks{
        "address", "article",  "aside",    "blockquote", "body",    "br",     "caption",  "center",     "dd",
        "details", "dialog",   "dir",      "div",        "dl",      "dt",     "fieldset", "figcaption", "figure",
        "footer",  "form",     "frameset", "h1",         "h2",      "h3",     "h4",       "h5",         "h6",
        "header",  "hr",       "html",     "legend",     "li",      "main",   "menu",     "nav",        "noframes",
        "ol",      "option",   "p",        "pre",        "section", "select", "summary",  "table",      "tbody",
        "td",      "textarea", "tfoot",    "th",         "thead",   "tr",     "ul"};
    return kBlocks.contains(name);
}

bool IsHiddenElement(std::string_view name)
{
    return name == "noscript" || name == "template" || name == "head" || name == "title" || name == "iframe";
}

bool IsCodeElement(std::string_view name)
{
    return name == "script" || name == "style";
}

} // namespace lumio::contacts
