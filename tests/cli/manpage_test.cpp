// The manual page and --help list the same options, with the same words, and the same
// exit codes.
#include "cli/helptext.h"
#include "cli/runneroptions.h"
#include "tempdir.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

// The page with roff's escaped hyphens turned back into the characters typed.
std::string ManPageText()
{
    std::string page = test::ReadFileBytes(LUMIO_MAN_PAGE);
    for (std::size_t at; (at = page.find("\\-")) != std::string::npos;)
        page.replace(at, 2, "-");
    return page;
}

TEST(ManPage, ListsEveryOptionAsHelpDoes)
{
    const std::string page = ManPageText();
    const std::string help = RunnerHelpText();
    for (const OptionDescription& option : RunnerOptionTable()) {
        const std::string name(option.name);
        const std::string item = option.valueName.empty()
                                   ? ".B " + name + "\n"
                                   : ".BI " + name + " \" " + std::string(option.valueName) + "\"\n";
        EXPECT_NE(page.find(item + std::string(option.description) + "\n"), std::string::npos) << name;
        EXPECT_NE(help.find(std::string(option.description)), std::string::npos) << name;
    }
}

TEST(ManPage, ListsTheExitCodesAsHelpDoes)
{
    const std::string page = ManPageText();
    const std::string help = RunnerHelpText();
    const std::size_t section = page.find(".SH EXIT STATUS");
    ASSERT_NE(section, std::string::npos);
    for (const auto& [code, meaning] : RunnerExitCodeTable()) {
        const std::string item = ".TP\n.B " + std::to_string(code) + "\n" + std::string(meaning) + "\n";
        EXPECT_NE(page.find(item, section), std::string::npos) << code;
        EXPECT_NE(help.find("  " + std::to_string(code) + "  " + std::string(meaning) + "\n"), std::string::npos);
    }
}

TEST(ManPage, StatesTheRuleOnRepeatedOptionsAsHelpDoes)
{
    const std::string rule(RepeatedOptionRule());
    const std::string page = ManPageText();
    const std::size_t options = page.find(".SH OPTIONS");
    ASSERT_NE(options, std::string::npos);
    EXPECT_NE(page.find(rule + "\n", options), std::string::npos);
    EXPECT_NE(RunnerHelpText().find("\n" + rule + "\n"), std::string::npos);
}

// The lines of the page's SYNOPSIS, each as typed: "lumiomap-harvest --version | --help".
std::vector<std::string> SynopsisLines(std::string page)
{
    for (const std::string_view font : {"\\fI", "\\fR", "\\fB"}) {
        for (std::size_t at; (at = page.find(font)) != std::string::npos;)
            page.erase(at, font.size());
    }
    const std::size_t begin = page.find(".SH SYNOPSIS\n");
    const std::size_t end = page.find("\n.SH ", begin + 1);
    std::vector<std::string> lines;
    const std::string_view head = ".B lumiomap-harvest\n";
    for (std::size_t at = page.find(head, begin); at < end; at = page.find(head, at + 1)) {
        const std::size_t from = at + head.size();
        lines.push_back("lumiomap-harvest " + page.substr(from, page.find('\n', from) - from));
    }
    return lines;
}

TEST(ManPage, HelpShowsTheSynopsisOfThePage)
{
    const std::vector<std::string> synopsis = SynopsisLines(ManPageText());
    ASSERT_EQ(synopsis.size(), 5u);
    const std::string help = RunnerHelpText();
    EXPECT_TRUE(help.starts_with("使い方: " + synopsis.front() + "\n")) << synopsis.front();
    for (std::size_t k = 1; k < synopsis.size(); ++k)
        EXPECT_NE(help.find("\n        " + synopsis[k] + "\n"), std::string::npos) << synopsis[k];
}

TEST(ManPage, HelpListsTheOptionsInTableOrder)
{
    const std::string help = RunnerHelpText();
    std::size_t last = 0;
    for (const OptionDescription& option : RunnerOptionTable()) {
        const std::size_t at = help.find("\n  " + std::string(option.name) + (option.valueName.empty() ? "\n" : " "));
        ASSERT_NE(at, std::string::npos) << option.name;
        EXPECT_GT(at, last) << option.name;
        last = at;
    }
}

TEST(ManPage, NamesTheProgramsVersion)
{
    EXPECT_NE(ManPageText().find("\"lumiomap " + RunnerVersionText().substr(RunnerVersionText().find(' ') + 1) + "\""),
              std::string::npos);
}

} // namespace
} // namespace lumio
