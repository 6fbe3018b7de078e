// Text operations on code page 932 byte strings (Windows-31J).
// Positions are 1-based byte positions; searches never start on the second
// byte of a double-byte character. Every operation is linear in its input.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

using TokenList = std::vector<std::string>;
using LineList = std::vector<std::string>;

// Wait hook: production sleeps, tests record the milliseconds asked for.
using WaitFn = std::function<void(int milliseconds)>;

// Empties `lines`, waits `waitMs` through `wait`, then reads `scratchFile`
// whole and cuts it at CR LF, lone CR or lone LF. A missing file gives no lines.
void ReadScratchLines(LineList& lines, int waitMs, const std::filesystem::path& scratchFile, const WaitFn& wait);

// Cuts a whole buffer into lines by the rules of ReadScratchLines.
LineList SplitLines(std::string_view text);

// Splits at commas; a double-quoted token may hold commas and "" pairs.
TokenList SplitTokens(std::string_view text);

// Adds the non-empty pieces of `text` between occurrences of `separator` to `list`.
void SplitText(std::string_view text, std::string_view separator, std::vector<std::string>& list);

// Removes bytes 0x00 to 0x20 from both ends.
std::string TrimText(std::string_view text);

// 1-based position of `pattern` in `text` on a character boundary; 0 when absent or either is empty.
std::size_t TextPos(std::string_view text, std::string_view pattern);

// Up to `count` bytes from 1-based `position` (below 1 counts as 1); empty when out of range.
std::string SubText(std::string_view text, long long position, long long count);

// Replaces every occurrence of `pattern`, letters a-z matching A-Z, non-overlapping, left to right.
std::string ReplaceAllNoCase(std::string_view text, std::string_view pattern, std::string_view replacement);

// Removes every "<...>" run; a "<" without a later ">" stays with the rest.
std::string StripTags(std::string_view text);

// True when `byte` starts a double-byte character of code page 932.
constexpr bool IsLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

} // namespace lumio
