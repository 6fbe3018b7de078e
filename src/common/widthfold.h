// Folding the width of UTF-8 text, so that readers match 「ｾｰﾙｽ」 as セールス and 「ＳＥＯ」 as
// SEO: the half-width forms of the Japanese code page become their full-width partners, the
// full-width forms of ASCII become ASCII.
#pragma once

#include <string>
#include <string_view>

namespace lumio {

// The full-width partner of a half-width katakana or punctuation mark U+FF61 … U+FF9F
// (｡ → 。, ｶ → カ, ﾞ → ゛); 0 for any other character.
char32_t FullWidthKanaOf(char32_t halfWidth);

// `utf8` with each half-width katakana made full-width (composed with a half-width voiced or
// semi-voiced mark after it where Unicode has one: ｶﾞ → ガ), each full-width ASCII form
// U+FF01 … U+FF5E made ASCII and the ideographic space a blank. Every other byte, malformed
// UTF-8 included, is kept as it is.
std::string FoldWidth(std::string_view utf8);

} // namespace lumio
