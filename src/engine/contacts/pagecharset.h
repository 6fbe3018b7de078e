// The text of a fetched page in UTF-8, whatever character set it was written in.
#pragma once

#include <string>
#include <string_view>

namespace lumio::contacts {

// `body` in UTF-8. A UTF-8 byte order mark wins (and is dropped); then the charset of
// the Content-Type header, then the page's own <meta> declaration, each taken when the
// body reads cleanly in it; then the first of UTF-8, Shift_JIS (read as code page 932)
// and EUC-JP that reads the whole body cleanly (ISO-2022-JP first when the body has its
// escapes). A character cut short at the very end still counts as clean. When none
// reads cleanly, the first declared set is used, else UTF-8, with U+FFFD (or "?" for code
// page 932) in place of what cannot be read. A page that reads cleanly both as code page
// 932 and as EUC-JP goes to the reading with fewer half-width katakana: EUC-JP kana read
// as code page 932 come out as half-width katakana. The result is always valid UTF-8.
std::string PageTextToUtf8(std::string_view body, std::string_view contentTypeHeader);

} // namespace lumio::contacts
