// The robots.txt reader of the contact pass: the rules of the group that applies to the
// program's product token, a path check by the longest matching rule, and the crawl delay.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumio::contacts {

// The program's product token in robots.txt user-agent lines.
inline constexpr std::string_view kRobotsProductToken = "lumiomap";

// Only this much of a robots.txt is read; the rest is ignored.
inline constexpr std::size_t kRobotsMaxBytes = 500 * 1024;

struct RobotsRule {
    bool allow = false;
    std::string pattern; // percent-encoding normalised; '*' any run, a final '$' the end

    bool operator==(const RobotsRule&) const = default;
};

class RobotsRules {
public:
    RobotsRules() = default;
    RobotsRules(std::vector<RobotsRule> rules, std::optional<double> crawlDelaySeconds);

    // No rules at all: what a robots.txt answered with 4xx means.
    static RobotsRules AllowAll() { return {}; }

    // Whether a path with its query ("/shop/contact?x=1") may be fetched.
    bool Allows(std::string_view pathAndQuery) const;

    std::optional<double> CrawlDelaySeconds() const { return crawlDelay_; }
    const std::vector<RobotsRule>& Rules() const { return rules_; }

    // The rules as a robots.txt of one "*" group that ParseRobots reads back equal.
    std::string Format() const;

    bool operator==(const RobotsRules&) const = default;

private:
    std::vector<RobotsRule> rules_;
    std::optional<double> crawlDelay_;
};

// Reads a robots.txt and keeps the rules that apply to productToken: the merged groups that
// name it (case-insensitively), else the merged "*" groups, else none.
RobotsRules ParseRobots(std::string_view text, std::string_view productToken = kRobotsProductToken);

// The octets rules and paths are compared by: %XX of an unreserved character becomes that
// character, other %XX upper-case hex, other bytes outside printable ASCII and a stray '%'
// percent-encoded.
std::string NormaliseRobotsPath(std::string_view path);

// Whether a rule's pattern matches the start of a normalised path (all of it when the pattern
// ends in '$').
bool RobotsPatternMatches(std::string_view pattern, std::string_view path);

} // namespace lumio::contacts
