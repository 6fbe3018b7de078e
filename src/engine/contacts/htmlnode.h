// What the page walk asks of one libxml2 node: its name, an attribute, and which kind
// of element it is for reading text.
#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace lumio::contacts {

// The element's name (libxml2's HTML parser gives it in lower case).
std::string_view NodeName(const xmlNode* node);

// An attribute's value in valid UTF-8, "" when absent; `present` tells the two apart.
std::string NodeAttribute(const xmlNode* node, const char* name, bool* present = nullptr);

// `text` with ASCII letters in lower case.
std::string LowerAscii(std::string text);

// An element whose edges separate words (div, p, li, td, br, ...).
bool IsBlockElement(std::string_view name);

// An element whose text a reader does not see: noscript, template, head, title, iframe.
bool IsHiddenElement(std::string_view name);

// An element holding code, whose text belongs to nothing: script, style.
bool IsCodeElement(std::string_view name);

} // namespace lumio::contacts
