// The command-line fuzz target's round trip against the option table: every option the
// parser takes is written back by the formatter and seen by the comparison, so an option
// added to the table cannot be left out of the round trip unnoticed.
#include "cli/runneroptions.h"
#include "commandlineformat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <set>

namespace lumio {
namespace {

// Two command lines that differ only in what `option` gives.
struct OptionSample {
    const char* option;
    std::vector<std::string> with;
    std::vector<std::string> other;
};

void PrintTo(const OptionSample& sample, std::ostream* os)
{
    *os << sample.option;
}

const std::vector<OptionSample>& Samples()
{
    static const std::vector<OptionSample> kSamples = {
        {"--prefectures",
         {"--prefectures", "東京都", "--categories", "和食", "o.csv"},
         {"--prefectures", "大阪府", "--categories", "和食", "o.csv"}},
        {"--cities",
         {"--cities", "東京都:新宿区", "--categories", "和食", "o.csv"},
         {"--cities", "東京都:渋谷区", "--categories", "和食", "o.csv"}},
        {"--categories",
         {"--prefectures", "東京都", "--categories", "和食", "o.csv"},
         {"--prefectures", "東京都", "--categories", "洋食", "o.csv"}},
        {"--sort", {"--sort", "2", "o.csv"}, {"o.csv"}},
        {"--paypay", {"--paypay", "o.csv"}, {"o.csv"}},
        {"--unique", {"--unique", "o.csv"}, {"o.csv"}},
        {"--new-only", {"--new-only", "o.csv"}, {"--all-places", "o.csv"}},
        {"--all-places", {"--all-places", "o.csv"}, {"o.csv"}},
        {"--deep", {"--deep", "o.csv"}, {"--no-deep", "o.csv"}},
        {"--no-deep", {"--no-deep", "o.csv"}, {"o.csv"}},
        {"--towns", {"--towns", "o.csv"}, {"--no-towns", "o.csv"}},
        {"--no-towns", {"--no-towns", "o.csv"}, {"o.csv"}},
        {"--postal-local", {"--postal-local", "o.csv"}, {"--no-postal-local", "o.csv"}},
        {"--no-postal-local", {"--no-postal-local", "o.csv"}, {"o.csv"}},
        {"--history", {"--history", "h.db", "o.csv"}, {"o.csv"}},
        {"--no-history", {"--no-history", "o.csv"}, {"o.csv"}},
        {"--with-contacts", {"--with-contacts", "o.csv"}, {"--no-contacts", "o.csv"}},
        {"--no-contacts", {"--no-contacts", "o.csv"}, {"o.csv"}},
        {"--contacts-max-age", {"--contacts-max-age", "7", "o.csv"}, {"--contacts-max-age", "0", "o.csv"}},
        {"--no-report-page", {"--no-report-page", "o.csv"}, {"o.csv"}},
        {"--settings", {"--settings", "s.ini", "o.csv"}, {"o.csv"}},
        {"--resume", {"--resume", "o.csv"}, {"o.csv"}},
        {"--report", {"--report", "r.json", "o.csv"}, {"o.csv"}},
        {"--shard", {"--shard", "2/3", "o.csv"}, {"--shard", "1/3", "o.csv"}},
        {"--progress", {"--progress", "json", "o.csv"}, {"--progress", "lines", "o.csv"}},
        {"--dry-run", {"--dry-run", "o.csv"}, {"o.csv"}},
        {"--list-prefectures", {"--list-prefectures"}, {"--list-categories"}},
        {"--list-cities", {"--list-cities", "東京都"}, {"--list-cities", "大阪府"}},
        {"--list-categories", {"--list-categories"}, {"--list-prefectures"}},
        {"--merge", {"--merge", "o.csv", "p1.csv"}, {"--merge", "o.csv", "p1.csv", "p2.csv"}},
        // A value that looks like no file name at all: the fuzz target's first find.
        {"--contacts", {"--contacts", "3"}, {"--contacts", "a.csv"}},
        {"--version", {"--version"}, {"--help"}},
        {"--help", {"--help"}, {"--version"}},
    };
    return kSamples;
}

TEST(CommandLineFormat, HasASampleForEveryOptionOfTheTable)
{
    std::set<std::string> table;
    for (const OptionDescription& option : RunnerOptionTable())
        table.emplace(option.name);
    std::set<std::string> sampled;
    for (const OptionSample& sample : Samples())
        sampled.emplace(sample.option);
    EXPECT_EQ(sampled, table) << "each option of the table needs a sample here, and the formatter and the "
                                 "comparison of tests/fuzz/commandlineformat.cpp must know it";
}

class FormattedOption : public testing::TestWithParam<OptionSample> {};

TEST_P(FormattedOption, IsWrittenBackAndTellsTheLinesApart)
{
    const OptionSample& sample = GetParam();
    const RunnerOptions with = ParseRunnerOptions(sample.with);
    const RunnerOptions other = ParseRunnerOptions(sample.other);
    const std::vector<std::string> formatted = test::FormattedCommandLine(with);
    EXPECT_NE(std::find(formatted.begin(), formatted.end(), sample.option), formatted.end()) << sample.option;
    EXPECT_TRUE(test::SameOptions(ParseRunnerOptions(formatted), with)) << sample.option;
    EXPECT_TRUE(test::SameOptions(ParseRunnerOptions(test::FormattedCommandLine(other)), other)) << sample.option;
    EXPECT_FALSE(test::SameOptions(with, other)) << sample.option;
    EXPECT_FALSE(test::SameOptions(other, with)) << sample.option;
}

INSTANTIATE_TEST_SUITE_P(Table, FormattedOption, testing::ValuesIn(Samples()),
                         [](const testing::TestParamInfo<OptionSample>& row) {
                             std::string name;
                             for (const char c : std::string(row.param.option))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
} // namespace lumio
