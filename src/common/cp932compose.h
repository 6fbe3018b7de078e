// Composition of a base character and a following combining mark, as the
// UTF-8 to code page 932 conversion does before it looks up a character.
#pragma once

namespace lumio {

// The precomposed character for `base` followed by the non-spacing `mark`
// (e.g. U+30AB and U+3099 give U+30AC); 0 when Unicode has none.
char32_t ComposeWithMark(char32_t base, char32_t mark);

} // namespace lumio
