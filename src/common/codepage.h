// Conversions between UTF-8 and code page 932, form encoding and full-width folding.
#pragma once

#include <string>
#include <string_view>

namespace lumio {

// UTF-8 to code page 932. `codePage` 0 means the ANSI code page (932); 65001 returns
// the text unchanged. Malformed UTF-8 and characters without a code page 932 form
// become "?". A base character followed by a combining mark is composed where a
// precomposed form exists.
std::string Utf8ToCp932(std::string_view utf8, unsigned codePage = 0);

// "〓" in code page 932: what Utf8ToCp932Marked puts in place of a character that code
// page 932 cannot hold.
inline constexpr std::string_view kUnconvertibleMark = "\x81\xAC";

// As Utf8ToCp932, with kUnconvertibleMark for each "?" the conversion would make (a
// character without a code page 932 form, malformed UTF-8). Read beside the plain conversion, it tells which
// "?" the conversion made and which the text had.
std::string Utf8ToCp932Marked(std::string_view utf8);

// Code page 932 to UTF-8. An undefined byte or byte pair becomes "?".
std::string ToUTF8(std::string_view cp932);

// application/x-www-form-urlencoded bytes: A-Z a-z 0-9 ! $ ' ( ) * - . @ _ kept,
// blank to "+", every other byte to "%XX" (upper-case hex).
std::string FormEncode(std::string_view bytes);

// ASCII 0x20-0x7E and half-width katakana to their full-width code page 932 forms.
std::string ToFullWidth(std::string_view cp932);

} // namespace lumio
