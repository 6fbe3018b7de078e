// The characters of the JIS double-byte sets that EUC-JP and ISO-2022-JP pages use, read
// through the code page 932 table, so a page reads as the same characters whichever of the
// Japanese charsets it came in.
#pragma once

#include <string>

namespace lumio::contacts {

// The character of JIS X 0208 row and cell (1-94 each) as EUC-JP-MS reads it: rows 1-84
// through their Shift_JIS code, rows 85-94 as the first 940 user-defined characters of
// code page 932 (0xF040-0xF4FC). Cp932Table::kNoChar when the code has none.
char16_t JisX0208Char(unsigned row, unsigned cell);

// The character of JIS X 0212 row and cell (1-94 each) when EUC-JP-MS reads it as one that
// code page 932 also has (IBM extensions and a few symbols), rows 85-94 as the other 940
// user-defined characters (0xF540-0xF9FC). Cp932Table::kNoChar for every other code.
char16_t JisX0212Char(unsigned row, unsigned cell);

// Appends `ch`, a character of the Basic Multilingual Plane other than a surrogate, in UTF-8.
void AppendUtf8(std::string& text, char16_t ch);

} // namespace lumio::contacts
