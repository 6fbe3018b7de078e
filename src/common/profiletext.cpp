#include "common/profiletext.h"

#include <algorithm>
#include <vector>

namespace lumio {
namespace {

struct Line {
    std::string_view text; // without its line end
    std::string_view end;  // "\r\n", "\n" or empty for a last line without one
};

std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    while (!text.empty()) {
        std::size_t newline = text.find('\n');
        if (newline == std::string_view::npos) {
            lines.push_back({text, {}});
            break;
        }
        std::size_t textEnd = (newline > 0 && text[newline - 1] == '\r') ? newline - 1 : newline;
        lines.push_back({text.substr(0, textEnd), text.substr(textEnd, newline + 1 - textEnd)});
        text.remove_prefix(newline + 1);
    }
    return lines;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The line's text as the parser sees it: a byte-order mark opening the file is not part
// of the first line.
std::string_view Content(const std::vector<Line>& lines, std::size_t index)
{
    std::string_view text = lines[index].text;
    if (index == 0 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return Trim(text);
}

std::optional<std::string_view> SectionName(std::string_view content)
{
    std::size_t close = content.find(']');
    if (content.empty() || content.front() != '[' || close == std::string_view::npos)
        return std::nullopt;
    return Trim(content.substr(1, close - 1));
}

std::optional<std::string_view> KeyName(std::string_view content)
{
    if (content.empty() || content.front() == ';' || content.front() == '[')
        return std::nullopt;
    std::size_t equals = content.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Trim(content.substr(0, equals));
}

struct SectionSpan {
    std::size_t header = 0;      // index of the section line
    std::size_t end = 0;         // index of the next section line, or the line count
    std::size_t lastContent = 0; // last non-blank line of the section (the header if none)
};

std::optional<SectionSpan> FindSection(const std::vector<Line>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto name = SectionName(Content(lines, i));
        if (!name || !EqualNoCase(*name, section))
            continue;
        SectionSpan span{i, lines.size(), i};
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            std::string_view content = Content(lines, j);
            if (SectionName(content)) {
                span.end = j;
                break;
            }
            if (!content.empty())
                span.lastContent = j;
        }
        return span;
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<Line>& lines, const SectionSpan& span, std::string_view key)
{
    for (std::size_t j = span.header + 1; j < span.end; ++j) {
        auto name = KeyName(Content(lines, j));
        if (name && EqualNoCase(*name, key))
            return j;
    }
    return std::nullopt;
}

std::string_view LineEndOf(const std::vector<Line>& lines)
{
    for (const Line& line : lines) {
        if (!line.end.empty())
            return line.end;
    }
    return "\r\n";
}

} // namespace

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section, std::string_view key)
{
    std::vector<Line> lines = SplitLines(text);
    auto span = FindSection(lines, section);
    if (!span)
        return std::nullopt;
    auto keyLine = FindKey(lines, *span, key);
    if (!keyLine)
        return std::nullopt;
    std::string_view content = Content(lines, *keyLine);
    std::string_view value = Trim(content.substr(content.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value)
{
    std::vector<Line> lines = SplitLines(text);
    const std::string_view lineEnd = LineEndOf(lines);
    auto span = FindSection(lines, section);
    auto keyLine = span ? FindKey(lines, *span, key) : std::nullopt;

    std::string result;
    result.reserve(text.size() + section.size() + key.size() + value.size() + 8);
    auto appendLine = [&](std::string_view lineText, std::string_view end) {
        result.append(lineText);
        result.append(end);
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (keyLine && i == *keyLine) {
            // Keep the key as the file spells it, with whatever came before it on the line.
            std::string_view keyText = line.text.substr(0, line.text.find('='));
            while (!keyText.empty() && IsBlank(keyText.back()))
                keyText.remove_suffix(1);
            result.append(keyText).append("=").append(value).append(line.end);
            continue;
        }
        bool addKeyHere = span && !keyLine && i == span->lastContent;
        const bool needsEnd = addKeyHere || (!span && i + 1 == lines.size());
        appendLine(line.text, line.end.empty() && needsEnd ? lineEnd : line.end);
        if (addKeyHere)
            result.append(key).append("=").append(value).append(lineEnd);
    }
    if (!span) {
        result.append("[").append(section).append("]").append(lineEnd);
        result.append(key).append("=").append(value).append(lineEnd);
    }
    return result;
}

bool IsValidProfileEntry(std::string_view section, std::string_view key, std::string_view value)
{
    auto breaksLines = [](std::string_view text) {
        return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    if (breaksLines(section) || breaksLines(key) || breaksLines(value))
        return false;
    if (Trim(section).empty() || section.find(']') != std::string_view::npos)
        return false;
    std::string_view trimmedKey = Trim(key);
    return !trimmedKey.empty() && trimmedKey == key && key.find('=') == std::string_view::npos && key.front() != ';'
        && key.front() != '[';
}

} // namespace lumio
