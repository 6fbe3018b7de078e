// Text gathered from a page's nodes with white space collapsed, as a reader sees it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumio::contacts {

// Runs of ASCII white space and no-break spaces become one blank; none at either end.
// Stops taking text at `limit` bytes, so a huge page costs no more than that.
class CollapsedText {
public:
    explicit CollapsedText(std::size_t limit) : limit_(limit) {}

    // Appends valid UTF-8 text.
    void Add(std::string_view text);

    // Marks a word boundary (a block element's edge): a blank when more text follows.
    void Break() { pendingBlank_ = true; }

    // The text, cut to the limit on a character boundary; leaves this empty.
    std::string Take();

private:
    std::string text_;
    std::size_t limit_;
    bool pendingBlank_ = false;
};

} // namespace lumio::contacts
