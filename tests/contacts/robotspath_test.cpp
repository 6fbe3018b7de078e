// The robots.txt path check: longest match, Allow on a tie, '*' and '$', percent-encoding,
// and patterns with many wildcards.
#include "engine/contacts/robotsrules.h"

#include <gtest/gtest.h>

#include <string>

namespace lumio::contacts {
namespace {

// One row: the robots.txt lines under a single '*' group, the path asked about and the expected
// answer, with `what` shown on failure.
struct PathCase {
    const char* what;
    std::string_view rules; // the lines of one "*" group
    std::string_view path;
    bool allowed;
};

class RobotsMatch : public testing::TestWithParam<PathCase> {};

TEST_P(RobotsMatch, AllowsAsTheRulesSay)
{
    const PathCase& c = GetParam();
    // The group header is added here, so every row's rules sit in the group that applies to all
    // agents.
    const std::string robots = "User-agent: *\n" + std::string(c.rules);
    EXPECT_EQ(ParseRobots(robots).Allows(c.path), c.allowed) << c.what << "\n" << robots << "\npath " << c.path;
}

// Rules compete by pattern length: in the wildcard tie '/abc' and '/a*c' both have four
// characters, so Allow wins; '/robots.txt' stays allowed even under 'Disallow: /'.
const PathCase kMatchCases[] = {
    {"longer allow wins", "Disallow: /shop\nAllow: /shop/contact\n", "/shop/contact.html", true},
    {"shorter disallow elsewhere", "Disallow: /shop\nAllow: /shop/contact\n", "/shop/menu", false},
    {"longer disallow wins", "Allow: /\nDisallow: /admin\n", "/admin/login", false},
    {"allow wins a tie", "Disallow: /page\nAllow: /page\n", "/page", true},
    {"allow wins a tie, wildcard", "Disallow: /abc\nAllow: /a*c\n", "/abc", true},
    {"rule is a prefix", "Disallow: /tmp\n", "/tmpfile", false},
    {"no rule matches", "Disallow: /tmp\n", "/tm", true},
    {"$ ends the path", "Disallow: /*.pdf$\n", "/menu.pdf", false},
    {"$ with a query after", "Disallow: /*.pdf$\n", "/menu.pdf?x=1", true},
    {"$ with more after", "Disallow: /*.pdf$\n", "/menu.pdfx", true},
    {"$ inside is a character", "Disallow: /a$b\n", "/a$bc", false},
    {"* spans segments", "Disallow: /*/print\n", "/shop/news/print/1", false},
    {"* needs what follows", "Disallow: /*/print\n", "/print", true},
    {"* in the query", "Disallow: /*?sessionid=\n", "/a?sessionid=1", false},
    {"* query not there", "Disallow: /*?sessionid=\n", "/a?x=1", true},
    {"* alone", "Disallow: *\n", "/anything", false},
    {"empty disallow allows all", "Disallow:\n", "/anything", true},
    {"robots.txt always", "Disallow: /\n", "/robots.txt", true},
    {"everything else not", "Disallow: /\n", "/index.html", false},
    {"empty path is /", "Disallow: /$\n", "", false},
    {"value without /", "Disallow: private\n", "/private/a", false},
};
INSTANTIATE_TEST_SUITE_P(Matching, RobotsMatch, testing::ValuesIn(kMatchCases));

// Rule and path are normalised alike, so an escape on either side matches its decoded character,
// while %2F and %2A stay encoded and match neither '/' nor a wildcard.
const PathCase kEncodingCases[] = {
    {"%7E in the rule is ~", "Disallow: /%7Eowner\n", "/~owner/x", false},
    {"%7e in the path is ~", "Disallow: /~owner\n", "/%7eowner", false},
    {"%2F is not /", "Disallow: /a%2Fb\n", "/a/b", true},
    {"hex case does not matter", "Disallow: /a%2Fb\n", "/a%2fb", false},
    {"UTF-8 rule, encoded path", "Disallow: /メニュー\n", "/%E3%83%A1%E3%83%8B%E3%83%A5%E3%83%BC", false},
    {"encoded rule, UTF-8 path", "Disallow: /%e3%83%a1\n", "/メニュー", false},
    {"%2A is no wildcard", "Disallow: /a%2Ab\n", "/axb", true},
};
INSTANTIATE_TEST_SUITE_P(Encoding, RobotsMatch, testing::ValuesIn(kEncodingCases));

// Without '$' a pattern need only match a prefix of the path; '/a*b*b' fails on '/a/b' because it
// needs two b's and the path holds one.
TEST(RobotsPatternMatches, StartOrWholeOfThePath)
{
    EXPECT_TRUE(RobotsPatternMatches("/a", "/a/b"));
    EXPECT_FALSE(RobotsPatternMatches("/a$", "/a/b"));
    EXPECT_TRUE(RobotsPatternMatches("/a*$", "/a/b"));
    EXPECT_TRUE(RobotsPatternMatches("*b$", "/a/b"));
    EXPECT_FALSE(RobotsPatternMatches("/a*b*b", "/a/b"));
    EXPECT_TRUE(RobotsPatternMatches("/*ab*ab$", "/abab"));
    EXPECT_FALSE(RobotsPatternMatches("/*ab*ab$", "/aba"));
    EXPECT_TRUE(RobotsPatternMatches("/$", "/"));
    EXPECT_FALSE(RobotsPatternMatches("/$", "/a"));
}

TEST(RobotsRules, ManyWildcardsStayCheap)
{
    // A backtracking matcher needs exponential time here; pieces placed once do not.
    std::string pattern = "/";
    // The pattern needs 3000 'a's in order; the paths below hold 20000, 20000 and a final 'b', or
    // 2999.
    for (int i = 0; i < 3000; ++i)
        pattern += "*a";
    const std::string path = "/" + std::string(20000, 'a');
    // A trailing '*b' needs a 'b' after the last 'a', so only the path ending in 'b' is
    // disallowed.
    const RobotsRules noFinalB = ParseRobots("User-agent: *\nDisallow: " + pattern + "*b\n");
    EXPECT_TRUE(noFinalB.Allows(path));
    EXPECT_FALSE(noFinalB.Allows(path + "b"));
    // With '$' the final 'a' must end the path, so neither the path ending in 'b' nor the one with
    // only 2999 'a's matches the rule.
    const RobotsRules anchored = ParseRobots("User-agent: *\nDisallow: " + pattern + "$\n");
    EXPECT_FALSE(anchored.Allows(path));
    EXPECT_TRUE(anchored.Allows(path + "b"));
    EXPECT_TRUE(anchored.Allows("/" + std::string(2999, 'a')));
}

TEST(NormaliseRobotsPath, ComparesOctets)
{
    // '%7e' and '%41' decode to '~' and 'A', while '%2f' stays encoded and only its hex turns
    // upper case.
    EXPECT_EQ(NormaliseRobotsPath("/%7e%41%2f%2F"), "/~A%2F%2F");
    EXPECT_EQ(NormaliseRobotsPath("/a b\x7F"), "/a%20b%7F");
    EXPECT_EQ(NormaliseRobotsPath("/100%"), "/100%25");
    // A '%' that does not start two hex digits is itself encoded as %25.
    EXPECT_EQ(NormaliseRobotsPath("/%zz"), "/%25zz");
    EXPECT_EQ(NormaliseRobotsPath("/あ"), "/%E3%81%82");
    // Normalising an already normalised path changes nothing.
    EXPECT_EQ(NormaliseRobotsPath(NormaliseRobotsPath("/%e3%81%82%25%7e a")),
              NormaliseRobotsPath("/%e3%81%82%25%7e a"));
}

} // namespace
} // namespace lumio::contacts
