#include "common/textops.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace lumio {
namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';

// Finds `pattern` at or after `from` (a character boundary of `text`) where the
// match starts on a character boundary. The boundary walk only moves forward, so
// repeated calls with increasing `from` stay linear in the text's length.
std::size_t FindOnBoundary(std::string_view text, std::string_view pattern, std::size_t from)
{
    std::size_t boundary = from;
    std::size_t candidate = from;
    while ((candidate = text.find(pattern, candidate)) != std::string_view::npos) {
        while (boundary < candidate) {
            boundary += IsLeadByte(static_cast<unsigned char>(text[boundary])) ? 2 : 1;
        }
        if (boundary == candidate) {
            return candidate;
        }
        candidate = boundary; // candidate fell on a trail byte; nothing before the next boundary can match
    }
    return std::string_view::npos;
}

// Upper-cases a to z at character starts only; a trail byte that happens to equal
// a lower-case letter belongs to a double-byte character and stays.
std::string UpperCaseLetters(std::string_view text)
{
    std::string upper(text);
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const auto byte = static_cast<unsigned char>(upper[i]);
        if (IsLeadByte(byte)) {
            ++i;
        } else if (byte >= 'a' && byte <= 'z') {
            upper[i] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    return upper;
}

// Reads a quoted token starting at the opening quote `pos`; moves `pos` past the
// closing quote, or to the end when there is none (the token then loses its last byte).
std::string ReadQuotedToken(std::string_view text, std::size_t& pos)
{
    std::string token;
    ++pos;
    while (pos < text.size()) {
        const std::size_t quote = text.find(kQuote, pos);
        if (quote == std::string_view::npos) {
            token.append(text.substr(pos));
            pos = text.size();
            break;
        }
        token.append(text.substr(pos, quote - pos));
        if (quote + 1 < text.size() && text[quote + 1] == kQuote) {
            token += kQuote;
            pos = quote + 2;
            continue;
        }
        pos = quote + 1;
        return token;
    }
    if (!token.empty()) {
        token.pop_back();
    }
    return token;
}

bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

void ReadScratchLines(LineList& lines, int waitMs, const std::filesystem::path& scratchFile, const WaitFn& wait)
{
    lines.clear();
    if (wait) {
        wait(waitMs);
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(scratchFile, error)) {
        return;
    }
    std::ifstream in(scratchFile, std::ios::binary);
    if (!in) {
        return;
    }
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    lines = SplitLines(content);
}

LineList SplitLines(std::string_view text)
{
    LineList lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

TokenList SplitTokens(std::string_view text)
{
    TokenList tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == kQuote) {
            tokens.push_back(ReadQuotedToken(text, pos));
        } else {
            std::size_t end = text.find(kComma, pos);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            tokens.emplace_back(text.substr(pos, end - pos));
            pos = end;
        }
        if (pos < text.size() && text[pos] == kComma) {
            if (pos + 1 == text.size()) {
                tokens.emplace_back();
            }
            ++pos;
        }
    }
    return tokens;
}

void SplitText(std::string_view text, std::string_view separator, std::vector<std::string>& list)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t found = separator.empty() ? std::string_view::npos : FindOnBoundary(text, separator, pos);
        if (found == std::string_view::npos) {
            list.emplace_back(text.substr(pos));
            return;
        }
        if (found > pos) {
            list.emplace_back(text.substr(pos, found - pos));
        }
        pos = found + separator.size();
    }
}

std::string TrimText(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlankOrControl(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlankOrControl(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

std::size_t TextPos(std::string_view text, std::string_view pattern)
{
    if (text.empty() || pattern.empty()) {
        return 0;
    }
    const std::size_t found = FindOnBoundary(text, pattern, 0);
    return found == std::string_view::npos ? 0 : found + 1;
}

std::string SubText(std::string_view text, long long position, long long count)
{
    if (count < 1 || position > static_cast<long long>(text.size())) {
        return {};
    }
    const auto start = static_cast<std::size_t>(position < 1 ? 0 : position - 1);
    return std::string(text.substr(start, static_cast<std::size_t>(count)));
}

std::string ReplaceAllNoCase(std::string_view text, std::string_view pattern, std::string_view replacement)
{
    if (text.empty() || pattern.empty()) {
        return std::string(text);
    }
    // Upper-casing changes no byte position and no lead byte, so positions and
    // character boundaries found in the copy hold for the text itself.
    const std::string upperText = UpperCaseLetters(text);
    const std::string upperPattern = UpperCaseLetters(pattern);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    std::size_t found = 0;
    while ((found = FindOnBoundary(upperText, upperPattern, pos)) != std::string_view::npos) {
        out.append(text.substr(pos, found - pos));
        out.append(replacement);
        pos = found + upperPattern.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string StripTags(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('<', pos);
        const std::size_t close = open == std::string_view::npos ? std::string_view::npos : text.find('>', open + 1);
        if (close == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, open - pos));
        pos = close + 1;
    }
    return out;
}

} // namespace lumio
