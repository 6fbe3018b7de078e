// Reading a page's charset declarations.
#include "engine/contacts/charsetlabel.h"

#include <array>
#include <utility>

namespace lumio::contacts {
namespace {

// Folds only A-Z, so multibyte text compares byte by byte.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The HTML whitespace set: space, tab, line feed, carriage return and form feed.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// A plain scan from `from`, which lets CharsetParameter resume after a "charset" that had no '='.
std::size_t FindIgnoringCase(std::string_view text, std::string_view word, std::size_t from = 0)
{
    for (std::size_t i = from; i + word.size() <= text.size(); ++i) {
        if (StartsWithIgnoringCase(text.substr(i), word))
            return i;
    }
    return std::string_view::npos;
}

// Each label maps to one charset and is compared without regard to case after trimming; a label
// not listed gives Unknown.
constexpr std::array<std::pair<std::string_view, PageCharset>, 17> kNames{{
    {"utf-8", PageCharset::Utf8},
    {"utf8", PageCharset::Utf8},
    {"unicode-1-1-utf-8", PageCharset::Utf8},
    {"shift_jis", PageCharset::Cp932},
    {"shift-jis", PageCharset::Cp932},
    {"sjis", PageCharset::Cp932},
    {"x-sjis", PageCharset::Cp932},
    {"windows-31j", PageCharset::Cp932},
    {"cp932", PageCharset::Cp932},
    {"ms932", PageCharset::Cp932},
    {"ms_kanji", PageCharset::Cp932},
    {"csshiftjis", PageCharset::Cp932},
    {"euc-jp", PageCharset::EucJp},
    {"x-euc-jp", PageCharset::EucJp},
    {"eucjp", PageCharset::EucJp},
    {"iso-2022-jp", PageCharset::Iso2022Jp},
    {"csiso2022jp", PageCharset::Iso2022Jp},
}};

// One attribute of a tag: lower-case name and its value as written (no entity decoding;
// charset names do not need it).
struct Attribute {
    std::string name;
    std::string_view value;
};

// Reads the attribute at `pos` inside a tag and moves past it; false at the tag's end.
bool NextAttribute(std::string_view text, std::size_t& pos, Attribute& attribute)
{
    // Slashes are skipped like blanks, so "/>" ends the tag and a self-closing meta still yields
    // its attributes.
    while (pos < text.size() && (IsBlank(text[pos]) || text[pos] == '/'))
        ++pos;
    if (pos >= text.size() || text[pos] == '>')
        return false;
    attribute = {};
    // The name is lower-cased as it is read, so MetaTagCharset can compare names exactly.
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != '=' && text[pos] != '>' && text[pos] != '/')
        attribute.name += LowerAscii(text[pos++]);
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    // An attribute without '=' keeps an empty value.
    if (pos >= text.size() || text[pos] != '=')
        return true;
    ++pos;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
        const char quote = text[pos++];
        // An unclosed quote runs to the end of the text. pos then stays at the end, and the next
        // call returns false.
        const std::size_t end = text.find(quote, pos);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        attribute.value = text.substr(pos, stop - pos);
        pos = stop == text.size() ? stop : stop + 1;
        return true;
    }
    const std::size_t start = pos;
    // An unquoted value ends at a blank or '>'; a '/' inside it stays part of the value.
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != '>')
        ++pos;
    attribute.value = text.substr(start, pos - start);
    return true;
}

// The charset one <meta> tag starting at `pos` (just after "<meta") declares.
PageCharset MetaTagCharset(std::string_view text, std::size_t pos)
{
    std::string_view charset;
    std::string_view content;
    bool contentType = false;
    Attribute attribute;
    // When an attribute appears twice, the later value overrides the earlier one.
    while (NextAttribute(text, pos, attribute)) {
        if (attribute.name == "charset")
            charset = attribute.value;
        else if (attribute.name == "content")
            content = attribute.value;
        else if (attribute.name == "http-equiv")
            contentType = EqualsIgnoringCase(attribute.value, "content-type");
    }
    // A charset attribute wins whatever the attribute order. For example, charset="euc-jp" beside
    // http-equiv content-type with content "text/html; charset=utf-8" gives EucJp.
    if (!charset.empty())
        return CharsetFromName(charset);
    // content is read only when http-equiv names content-type.
    if (contentType)
        return CharsetFromName(CharsetParameter(content));
    return PageCharset::Unknown;
}

} // namespace

PageCharset CharsetFromName(std::string_view name)
{
    // Blanks and quotes are trimmed from both ends, so "'Shift_JIS'" matches shift_jis.
    while (!name.empty() && (IsBlank(name.front()) || name.front() == '"' || name.front() == '\''))
        name.remove_prefix(1);
    while (!name.empty() && (IsBlank(name.back()) || name.back() == '"' || name.back() == '\''))
        name.remove_suffix(1);
    for (const auto& [known, charset] : kNames) {
        if (EqualsIgnoringCase(name, known))
            return charset;
    }
    return PageCharset::Unknown;
}

std::string CharsetParameter(std::string_view contentType)
{
    // Each occurrence is tried in turn. For example, in "text/html; x-charset; charset=utf-8" the
    // first match has no '=' after it, so the second gives "utf-8".
    for (std::size_t at = FindIgnoringCase(contentType, "charset"); at != std::string_view::npos;
         at = FindIgnoringCase(contentType, "charset", at + 1)) {
        // 7 is the length of "charset".
        std::size_t pos = at + 7;
        while (pos < contentType.size() && IsBlank(contentType[pos]))
            ++pos;
        if (pos >= contentType.size() || contentType[pos] != '=')
            continue;
        ++pos;
        while (pos < contentType.size() && IsBlank(contentType[pos]))
            ++pos;
        const bool quoted = pos < contentType.size() && (contentType[pos] == '"' || contentType[pos] == '\'');
        if (quoted)
            ++pos;
        const std::size_t start = pos;
        // The value ends at ';', a quote or a blank; for example, charset="utf-8"; q gives utf-8.
        while (pos < contentType.size() && contentType[pos] != ';' && contentType[pos] != '"'
               && contentType[pos] != '\'' && !IsBlank(contentType[pos]))
            ++pos;
        return std::string(contentType.substr(start, pos - start));
    }
    return {};
}

PageCharset CharsetFromMeta(std::string_view body)
{
    // Only the first kMetaScanBytes bytes are searched, so a declaration after them is not seen.
    const std::string_view head = body.substr(0, kMetaScanBytes);
    for (std::size_t pos = head.find('<'); pos != std::string_view::npos; pos = head.find('<', pos + 1)) {
        // A comment is skipped whole, so a meta inside it is not read; an unclosed comment ends
        // the search.
        if (head.compare(pos, 4, "<!--") == 0) {
            pos = head.find("-->", pos + 4);
            if (pos == std::string_view::npos)
                break;
            continue;
        }
        // "<meta" must be followed by a blank or '/', so "<metadata" is passed over, as is a
        // "<meta" that ends the head.
        if (!StartsWithIgnoringCase(head.substr(pos + 1), "meta") || pos + 5 >= head.size())
            continue;
        const char after = head[pos + 5];
        if (!IsBlank(after) && after != '/')
            continue;
        // The first meta that names a known charset wins; one with a label outside the table is
        // passed over.
        const PageCharset charset = MetaTagCharset(head, pos + 5);
        if (charset != PageCharset::Unknown)
            return charset;
    }
    return PageCharset::Unknown;
}

} // namespace lumio::contacts
