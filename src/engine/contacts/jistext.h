// EUC-JP and ISO-2022-JP page bytes to UTF-8, with the program's own tables (no iconv), so
// a page reads the same on every system. Both read the JIS sets through the code page 932
// table (engine/contacts/jischars.h).
#pragma once

#include <string>
#include <string_view>

namespace lumio::contacts {

struct JisText {
    std::string text;  // UTF-8; U+FFFD in place of what could not be read
    bool clean = true; // every character read (a character cut short at the very end aside)
};

// EUC-JP as EUC-JP-MS: ASCII, JIS X 0208 (rows 85-94 the user-defined area), half-width
// katakana after 0x8E, and after 0x8F the JIS X 0212 codes that code page 932 also has.
// A byte that starts no readable character becomes U+FFFD and reading goes on at the next
// byte; a well-formed 0x8F code of a character outside code page 932 becomes one U+FFFD.
// A character cut short at the end becomes U+FFFD and leaves the text clean.
JisText EucJpToUtf8(std::string_view body);

// ISO-2022-JP (and the Japanese sets of ISO-2022-JP-2): ESC ( B ASCII, ESC ( J JIS-Roman,
// ESC ( I half-width katakana, ESC $ @ and ESC $ B JIS X 0208, ESC $ ( D JIS X 0212 (as
// EucJpToUtf8 reads them). The Chinese, Korean and Latin sets of ISO-2022-JP-2 are
// recognised but not read: each of their characters becomes one U+FFFD. Controls (SO and SI
// among them) pass through in every set; unknown escapes and bytes above 0x7F become U+FFFD.
JisText Iso2022JpToUtf8(std::string_view body);

} // namespace lumio::contacts
