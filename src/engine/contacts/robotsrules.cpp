// The robots.txt reader: groups, their rules and crawl delay, and the rules written back.
#include "engine/contacts/robotsrules.h"

#include <array>
#include <charconv>
#include <system_error>
#include <utility>

namespace lumio::contacts {
namespace {

// Only blanks and tabs are trimmed; CR and LF are already split off by ParseRobots.
constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Folds ASCII letters only; other bytes compare exactly.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

enum class Key { UserAgent, Allow, Disallow, CrawlDelay, Other };

// A few common misspellings are read too: a polite reader obeys what the site meant.
Key KeyOf(std::string_view name)
{
    // Names are compared case-insensitively after trimming, so "User Agent" with its inner blank
    // still matches.
    static constexpr std::array<std::pair<std::string_view, Key>, 9> kKeys{{
        {"user-agent", Key::UserAgent},
        {"useragent", Key::UserAgent},
        {"user agent", Key::UserAgent},
        {"allow", Key::Allow},
        {"disallow", Key::Disallow},
        {"dissallow", Key::Disallow},
        {"disalow", Key::Disallow},
        {"crawl-delay", Key::CrawlDelay},
        {"crawldelay", Key::CrawlDelay},
    }};
    for (const auto& [text, key] : kKeys) {
        if (EqualNoCase(name, text))
            return key;
    }
    return Key::Other;
}

// A non-negative decimal number without sign or exponent; nothing for anything else.
std::optional<double> ParseDelay(std::string_view value)
{
    // The character loop rejects signs, exponents, blanks and words such as "inf", so from_chars
    // sees digits with at most one dot.
    std::size_t digits = 0;
    std::size_t dots = 0;
    for (const char c : value) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++dots;
        else
            return std::nullopt;
    }
    if (digits == 0 || dots > 1)
        return std::nullopt;
    double seconds = 0;
    const auto [end, error] =
        std::from_chars(value.data(), value.data() + value.size(), seconds, std::chars_format::fixed);
    if (error != std::errc() || end != value.data() + value.size())
        return std::nullopt;
    return seconds;
}

// A rule's value as a pattern: rooted at '/', normalised, runs of '*' made one.
std::string MakePattern(std::string_view value)
{
    // The value must not be empty; ParseRobots skips empty values before calling this.
    std::string rooted;
    // A value not starting with '/' or '*' is rooted, so "shop" becomes "/shop".
    if (value.front() != '/' && value.front() != '*')
        rooted += '/';
    rooted += value;
    std::string pattern;
    for (const char c : NormaliseRobotsPath(rooted)) {
        // Runs of '*' collapse, so "/a**b" becomes "/a*b" (length 4), which changes the length
        // compared by Allows.
        if (c == '*' && !pattern.empty() && pattern.back() == '*')
            continue;
        pattern += c;
    }
    return pattern;
}

// The rules and delay gathered for one kind of group (the token's or "*").
struct Bucket {
    // Set by a user-agent line even when the group has no rules: a named group without rules then
    // allows everything, instead of falling back to "*".
    bool named = false;
    std::vector<RobotsRule> rules;
    // Only the first delay that parses is kept; a line that fails to parse leaves room for a later
    // one.
    std::optional<double> delay;
};

// The user-agent line's product token: its leading letters, '_' and '-'.
std::string_view ProductOf(std::string_view value)
{
    // "lumiomap/1.0" gives "lumiomap"; the version after '/' is ignored.
    std::size_t end = 0;
    while (end < value.size()) {
        const char c = value[end];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-'))
            break;
        ++end;
    }
    return value.substr(0, end);
}

// What the reader reads: the first kRobotsMaxBytes without a line cut there, and no BOM.
std::string_view ReadablePart(std::string_view text)
{
    // The byte order mark is dropped before the size cap is applied.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (text.size() > kRobotsMaxBytes) {
        text = text.substr(0, kRobotsMaxBytes);
        const std::size_t lastBreak = text.find_last_of("\r\n");
        // Cuts back to the last line break within the cap so no half line is read; if there is no
        // break there at all, nothing is read and the result allows everything.
        text = lastBreak == std::string_view::npos ? std::string_view() : text.substr(0, lastBreak + 1);
    }
    return text;
}

} // namespace

RobotsRules::RobotsRules(std::vector<RobotsRule> rules, std::optional<double> crawlDelaySeconds)
    : rules_(std::move(rules)), crawlDelay_(crawlDelaySeconds)
{
}

std::string RobotsRules::Format() const
{
    // With no rules, only this line is written, and it reads back as rules equal to AllowAll.
    std::string text = "user-agent: *\n";
    for (const RobotsRule& rule : rules_) {
        text += rule.allow ? "allow: " : "disallow: ";
        text += rule.pattern;
        text += '\n';
    }
    if (crawlDelay_) {
        // Shortest fixed notation: reads back to the same double.
        std::array<char, 512> buffer{};
        const auto [end, error] =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), *crawlDelay_, std::chars_format::fixed);
        // If the number does not fit the buffer, the delay line is left out.
        if (error == std::errc()) {
            text += "crawl-delay: ";
            text.append(buffer.data(), end);
            text += '\n';
        }
    }
    return text;
}

RobotsRules ParseRobots(std::string_view text, std::string_view productToken)
{
    text = ReadablePart(text);
    Bucket token;
    Bucket star;
    bool inGroup = false;    // a user-agent line has been seen
    bool inAgentRun = false; // the last group line was a user-agent line
    bool forToken = false;
    bool forStar = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // CR and LF each end a line; a CRLF leaves an empty line between them, which has no colon
        // and is skipped.
        const std::size_t end = text.find_first_of("\r\n", pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        // A '#' comment is cut before the colon is searched for, so a colon inside a comment is
        // not read.
        line = line.substr(0, line.find('#'));
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const Key key = KeyOf(Trim(line.substr(0, colon)));
        const std::string_view value = Trim(line.substr(colon + 1));
        // Unknown keys such as sitemap are skipped before inAgentRun is reset, so they do not
        // split a run of user-agent lines.
        if (key == Key::Other)
            continue;
        if (key == Key::UserAgent) {
            // Consecutive user-agent lines share one group; a user-agent line after a rule line
            // starts a new group and clears both targets.
            if (!inAgentRun)
                forToken = forStar = false;
            inGroup = inAgentRun = true;
            if (!value.empty() && value.front() == '*') {
                forStar = star.named = true;
            } else if (!productToken.empty() && EqualNoCase(ProductOf(value), productToken)) {
                forToken = token.named = true;
            }
            continue;
        }
        inAgentRun = false;
        // Rules before any user-agent line, and rules with an empty value ("Disallow:"), add
        // nothing.
        if (!inGroup || value.empty())
            continue;
        // A group naming both the token and "*" feeds both buckets; groups for the same target
        // merge in file order.
        for (Bucket* bucket : {forToken ? &token : nullptr, forStar ? &star : nullptr}) {
            if (bucket == nullptr)
                continue;
            if (key == Key::CrawlDelay) {
                if (!bucket->delay)
                    bucket->delay = ParseDelay(value);
            } else {
                bucket->rules.push_back({key == Key::Allow, MakePattern(value)});
            }
        }
    }
    // Any group naming the token outranks all "*" groups.
    Bucket& chosen = token.named ? token : star;
    if (!chosen.named)
        return RobotsRules::AllowAll();
    return RobotsRules(std::move(chosen.rules), chosen.delay);
}

} // namespace lumio::contacts
