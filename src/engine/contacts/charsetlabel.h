// Where a page says which character set it is written in: the charset parameter of its
// Content-Type header, or a <meta> near its start. Names are read to the sets the
// contact pass decodes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumio::contacts {

enum class PageCharset { Unknown, Utf8, Cp932, EucJp, Iso2022Jp };

// The set a charset name stands for, ASCII case and surrounding blanks or quotes
// ignored: utf-8/utf8; shift_jis, sjis, x-sjis, windows-31j, cp932, ms932 (all read as
// code page 932); euc-jp, x-euc-jp; iso-2022-jp. Unknown for any other name.
PageCharset CharsetFromName(std::string_view name);

// The charset parameter of a Content-Type value ("text/html; charset=Shift_JIS"),
// as written; "" when there is none.
std::string CharsetParameter(std::string_view contentType);

// How far into a page its <meta> declaration is looked for.
inline constexpr std::size_t kMetaScanBytes = 8 * 1024;

// The first charset a <meta charset="…"> or <meta http-equiv="Content-Type"
// content="…; charset=…"> in the first kMetaScanBytes of `body` declares that
// CharsetFromName knows; Unknown when none does. Comments are skipped.
PageCharset CharsetFromMeta(std::string_view body);

} // namespace lumio::contacts
