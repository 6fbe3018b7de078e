// Collapsing white space in gathered page text.
#include "engine/contacts/collapsedtext.h"

#include "engine/contacts/utf8text.h"

#include <utility>

namespace lumio::contacts {

void CollapsedText::Add(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            pendingBlank_ = true;
            continue;
        }
        if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') { // U+00A0
            pendingBlank_ = true;
            ++i;
            continue;
        }
        // Stops only where a character starts, so the text never ends inside one.
        if (text_.size() >= limit_ && (static_cast<unsigned char>(c) & 0xC0) != 0x80)
            return;
        if (pendingBlank_ && !text_.empty())
            text_ += ' ';
        pendingBlank_ = false;
        text_ += c;
    }
}

std::string CollapsedText::Take()
{
    std::string out(Utf8Prefix(text_, limit_));
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    text_.clear();
    pendingBlank_ = false;
    return out;
}

} // namespace lumio::contacts
