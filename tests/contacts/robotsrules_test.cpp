// The robots.txt reader: which group applies, crawl delay, comments and line endings, the
// read limit, and rules that read back the same.
#include "engine/contacts/robotsrules.h"

#include <gtest/gtest.h>

#include <string>

namespace lumio::contacts {
namespace {

// Unlike the path tests, each row holds a whole robots.txt, so which group applies can vary from
// row to row.
struct PathCase {
    const char* what;
    std::string_view robots;
    std::string_view path;
    bool allowed;
};

class RobotsPath : public testing::TestWithParam<PathCase> {};

TEST_P(RobotsPath, AllowsAsTheRulesSay)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(ParseRobots(c.robots).Allows(c.path), c.allowed) << c.what << "\n" << c.robots << "\npath " << c.path;
}

// A '*' group that disallows everything comes before lumiomap's own group; the rows show that the
// named group replaces '*' rather than adding to it.
constexpr std::string_view kTokenAndStar = "User-agent: *\nDisallow: /\n\nUser-agent: lumiomap\nDisallow: /private\n";
// Two lumiomap groups, spelled in different case, sit around a '*' group: their rules combine, and
// '/c' stays allowed, so the '*' rules are left out.
constexpr std::string_view kMerged =
    "User-agent: lumiomap\nDisallow: /a\n\nUser-agent: *\nDisallow: /\n\nUser-agent: LUMIOMAP\nDisallow: /b\n";

// 'LumioMap/1.0' names us because case and the version are ignored, but 'lumiomapper' is another
// agent; a User-agent line after rules begins a new group, and rules before any User-agent line
// belong to none.
const PathCase kGroupCases[] = {
    {"own group over *", kTokenAndStar, "/menu", true},
    {"own group's rule", kTokenAndStar, "/private/x", false},
    {"token case-insensitive, version ignored", "User-agent: LumioMap/1.0\nDisallow: /a\n", "/a/b", false},
    {"a longer name is another agent", "User-agent: lumiomapper\nDisallow: /\n", "/x", true},
    {"* when no group names us", "User-agent: otherbot\nDisallow: /\n\nUser-agent: *\nDisallow: /tmp\n", "/tmp/x",
     false},
    {"* group's other paths", "User-agent: otherbot\nDisallow: /\n\nUser-agent: *\nDisallow: /tmp\n", "/menu", true},
    {"no group for us at all", "User-agent: otherbot\nDisallow: /\n", "/x", true},
    {"several agents, one group", "User-agent: otherbot\nUser-agent: lumiomap\nDisallow: /shared\n", "/shared", false},
    {"own groups merged (first)", kMerged, "/a", false},
    {"own groups merged (second)", kMerged, "/b", false},
    {"merged groups ignore *", kMerged, "/c", true},
    {"agent after rules starts a group", "User-agent: lumiomap\nDisallow: /a\nUser-agent: other\nDisallow: /b\n", "/b",
     true},
    {"empty disallow in own group", "User-agent: lumiomap\nDisallow:\n\nUser-agent: *\nDisallow: /\n", "/x", true},
    {"rules before any agent ignored", "Disallow: /\nUser-agent: *\nDisallow: /x\n", "/y", true},
    {"sitemap line keeps the group", "User-agent: *\nSitemap: https://shop.jp/sitemap.xml\nDisallow: /x\n", "/x",
     false},
};
INSTANTIATE_TEST_SUITE_P(Groups, RobotsPath, testing::ValuesIn(kGroupCases));

// CRLF, lone CR and LF all end lines, a leading byte order mark is skipped, '#' starts a comment,
// and keys ignore case and surrounding blanks; 'Dissallow' still reads as Disallow, but a line
// with no ':' is dropped.
const PathCase kTextCases[] = {
    {"BOM and CRLF", "\xEF\xBB\xBFUser-agent: *\r\nDisallow: /private\r\n", "/private", false},
    {"CR alone", "User-agent: *\rDisallow: /p\r", "/p", false},
    {"comment after a value", "User-agent: * # all\nDisallow: /x # not this\n", "/x", false},
    {"commented-out rule", "User-agent: *\n# Disallow: /y\n", "/y", true},
    {"key case and blanks", "USER-AGENT :*\n\tDISALLOW :  /X  \n", "/X", false},
    {"misspelled disallow", "User-agent: *\nDissallow: /x\n", "/x", false},
    {"line without colon", "User-agent: *\nDisallow /x\n", "/x", true},
};
INSTANTIATE_TEST_SUITE_P(Text, RobotsPath, testing::ValuesIn(kTextCases));

struct DelayCase {
    std::string_view robots;
    std::optional<double> seconds;
};

class RobotsDelay : public testing::TestWithParam<DelayCase> {};

TEST_P(RobotsDelay, KeptWhenANonNegativeNumber)
{
    EXPECT_EQ(ParseRobots(GetParam().robots).CrawlDelaySeconds(), GetParam().seconds) << GetParam().robots;
}

// Only plain non-negative decimals are kept: '10.' reads as 10, while '-1', 'ten', '1e3' and
// '1.2.3' give none. The delay comes only from the group that applies, and within it the first
// valid value wins, as the x-then-4 and 3-then-7 rows show.
INSTANTIATE_TEST_SUITE_P(
    CrawlDelay, RobotsDelay,
    testing::Values(DelayCase{"User-agent: *\nCrawl-delay: 5\n", 5.0},
                    DelayCase{"User-agent: *\nCrawl-delay: 0.5\n", 0.5},
                    DelayCase{"User-agent: *\ncrawl-delay: 0\n", 0.0},
                    DelayCase{"User-agent: *\nCrawl-delay: 10.\n", 10.0},
                    DelayCase{"User-agent: *\nCrawl-delay: -1\n", std::nullopt},
                    DelayCase{"User-agent: *\nCrawl-delay: ten\n", std::nullopt},
                    DelayCase{"User-agent: *\nCrawl-delay: 1e3\n", std::nullopt},
                    DelayCase{"User-agent: *\nCrawl-delay: 1.2.3\n", std::nullopt},
                    DelayCase{"User-agent: *\nCrawl-delay: 9\n\nUser-agent: lumiomap\nCrawl-delay: 2\n", 2.0},
                    DelayCase{"User-agent: *\nCrawl-delay: 9\n\nUser-agent: lumiomap\nDisallow: /x\n", std::nullopt},
                    DelayCase{"User-agent: lumiomap\nCrawl-delay: x\nCrawl-delay: 4\n", 4.0},
                    DelayCase{"User-agent: lumiomap\nCrawl-delay: 3\n\nUser-agent: lumiomap\nCrawl-delay: 7\n", 3.0},
                    DelayCase{"Crawl-delay: 3\nUser-agent: *\nDisallow: /x\n", std::nullopt}));

TEST(RobotsRules, AllowAllHasNoRules)
{
    const RobotsRules all = RobotsRules::AllowAll();
    EXPECT_TRUE(all.Allows("/admin"));
    EXPECT_TRUE(all.Rules().empty());
    // CrawlDelaySeconds returns an optional, which tests false when no delay was kept.
    EXPECT_FALSE(all.CrawlDelaySeconds());
    EXPECT_EQ(ParseRobots(""), all);
}

TEST(RobotsRules, FormatWritesOneLineEach)
{
    const RobotsRules rules =
        ParseRobots("User-agent: lumiomap\nDisallow: /a b\nAllow: /%7Ex/メ*$\nCrawl-delay: 1.5\n");
    // The chosen group is written under 'user-agent: *' with lower-case keys and normalised paths:
    // '/a b' becomes '/a%20b', and '/%7Ex/メ' becomes '/~x/%E3%83%A1'.
    EXPECT_EQ(rules.Format(), "user-agent: *\ndisallow: /a%20b\nallow: /~x/%E3%83%A1*$\ncrawl-delay: 1.5\n");
}

TEST(RobotsRules, FormatReadsBackEqual)
{
    const std::string_view kRobots = "User-agent: other\nDisallow: /\n\nUser-agent: lumiomap\nDisallow: /tmp\n"
                                     "Allow: /tmp/ok**$\nDisallow: *.PDF$\n\nUser-agent: lumiomap\nCrawl-delay: 0.25\n"
                                     "Disallow: /%e3%81%82?q=%7e\n";
    const RobotsRules rules = ParseRobots(kRobots);
    // Four rules come from the two lumiomap groups; the 'other' group's Disallow and the crawl
    // delay are not among them.
    ASSERT_EQ(rules.Rules().size(), 4u);
    EXPECT_EQ(ParseRobots(rules.Format()), rules);
    // Equality compares every rule, so a read holding only the /tmp rule differs.
    EXPECT_NE(ParseRobots(rules.Format()), ParseRobots("User-agent: *\nDisallow: /tmp\n"));
}

TEST(RobotsRules, ReadsOnlyTheFirst500KiB)
{
    std::string robots = "User-agent: *\nDisallow: /early\n";
    const std::string filler = "# " + std::string(97, 'x') + "\n";
    // Each filler line is 100 bytes, so the loop stops between 1000 and 901 bytes short of
    // kRobotsMaxBytes.
    while (robots.size() < kRobotsMaxBytes - 1000)
        robots += filler;
    // This line is kRobotsMaxBytes - 13 - size bytes long, which leaves exactly 13 bytes before
    // the limit, the length of 'Disallow: /cu'.
    robots += "#" + std::string(kRobotsMaxBytes - 13 - robots.size() - 2, 'y') + "\n";
    // Only "Disallow: /cu" of this line lies within the limit; a cut line is not read at all.
    robots += "Disallow: /cut-by-the-limit\n";
    robots += "Disallow: /late\n";
    ASSERT_GT(robots.size(), kRobotsMaxBytes);
    const RobotsRules rules = ParseRobots(robots);
    EXPECT_FALSE(rules.Allows("/early"));
    EXPECT_TRUE(rules.Allows("/late"));
    // Had the cut line been read as 'Disallow: /cu', '/cut' would match it as a prefix and be
    // disallowed.
    EXPECT_TRUE(rules.Allows("/cut"));
}

} // namespace
} // namespace lumio::contacts
