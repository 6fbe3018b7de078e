// The option table: what each command line gives, and why a wrong one is refused.
#include "casename.h"
#include "cli/runneroptions.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class RefusedCommandLine : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLine, NamesTheFault)
{
    try {
        ParseRunnerOptions(GetParam().args);
        FAIL() << "accepted";
    } catch (const RunnerUsageError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCommandLine,
    testing::Values(
        RefusedCase{"NoOutput", {}, "出力ファイル"}, RefusedCase{"TwoOutputs", {"a.csv", "b.csv"}, "出力ファイル"},
        RefusedCase{"UnknownOption", {"--colour", "a.csv"}, "--colour"},
        RefusedCase{"ValueMissing", {"a.csv", "--sort"}, "--sort"},
        RefusedCase{"SwitchWithValue", {"--paypay=1", "a.csv"}, "--paypay"},
        RefusedCase{"SortOutOfRange", {"--sort", "4", "a.csv"}, "--sort"},
        RefusedCase{"SortNotANumber", {"--sort", "1x", "a.csv"}, "--sort"},
        RefusedCase{"ShardZero", {"--shard", "0/3", "a.csv"}, "--shard"},
        RefusedCase{"ShardPastCount", {"--shard", "4/3", "a.csv"}, "--shard"},
        RefusedCase{"ShardWithoutCount", {"--shard", "2", "a.csv"}, "--shard"},
        RefusedCase{"BothAreaModes",
                    {"--prefectures", "東京都", "--cities", "東京都:千代田区", "--categories", "和食", "a.csv"},
                    "同時"},
        RefusedCase{"AreasWithoutCategories", {"--prefectures", "東京都", "a.csv"}, "--categories"},
        RefusedCase{"CategoriesWithoutAreas", {"--categories", "和食", "a.csv"}, "--prefectures"},
        RefusedCase{"CitiesWithoutPrefecture", {"--cities", "千代田区", "--categories", "和食", "a.csv"}, "都道府県"},
        RefusedCase{"EmptyList", {"--prefectures", " , ", "--categories", "和食", "a.csv"}, "--prefectures"},
        RefusedCase{"UnknownProgress", {"--progress", "fancy", "a.csv"}, "--progress"},
        RefusedCase{"MergeWithoutParts", {"--merge", "all.csv"}, "--merge"},
        RefusedCase{"ListingWithOutput", {"--list-prefectures", "a.csv"}, "a.csv"},
        // A second value would silently replace the first.
        RefusedCase{"ListGivenTwice",
                    {"--prefectures", "東京都", "--categories", "和食", "--prefectures", "大阪府", "a.csv"},
                    "--prefectures が 2 回"},
        RefusedCase{"SwitchGivenTwice", {"--unique", "a.csv", "--unique"}, "--unique が 2 回"},
        RefusedCase{"BothSpellingsOfAValue", {"--report=a.json", "--report", "b.json", "a.csv"}, "--report が 2 回"},
        RefusedCase{"SameValueTwice", {"--progress", "json", "--progress=json", "a.csv"}, "--progress が 2 回"},
        RefusedCase{"ShortAndLongHelp", {"-h", "--help"}, "--help が 2 回"},
        // Two commands: the later one would silently win.
        RefusedCase{"TwoCommands", {"--list-cities", "東京都", "--merge", "all.csv", "p1.csv"}, "1 つだけ"},
        RefusedCase{"HelpAndAList", {"--list-prefectures", "--help"}, "1 つだけ"},
        RefusedCase{"NewOnlyAndAllPlaces", {"--new-only", "--all-places", "a.csv"}, "同時に指定できません"},
        RefusedCase{"HistoryAndNoHistory", {"--no-history", "--history", "h.db", "a.csv"}, "同時に指定できません"},
        RefusedCase{"HistoryWithoutAName", {"--history=", "a.csv"}, "--history"},
        RefusedCase{"DeepAndNoDeep", {"--no-deep", "--deep", "a.csv"}, "同時に指定できません"}),
    [](const testing::TestParamInfo<RefusedCase>& row) { return std::string(row.param.name); });

TEST(RunnerOptions, ReadsEveryOptionOfARun)
{
    const RunnerOptions options = ParseRunnerOptions(
        {"--cities", " 東京都 : 新宿区, 千代田区 ", "--categories=ラーメン,和食/寿司", "--sort", "3", "--paypay",
         "--unique", "--settings", "other.ini", "--shard", "2/5", "--progress=json", "--dry-run", "--", "-out.csv"});
    EXPECT_EQ(options.command, RunnerCommand::Harvest);
    EXPECT_EQ(options.outputFile, "-out.csv");
    ASSERT_TRUE(options.cities);
    EXPECT_EQ(options.cities->prefecture, "東京都");
    EXPECT_EQ(options.cities->cities, (std::vector<std::string>{"新宿区", "千代田区"}));
    EXPECT_EQ(options.categories, (std::vector<std::string>{"ラーメン", "和食/寿司"}));
    EXPECT_EQ(options.sortIndex, 3);
    EXPECT_TRUE(options.paypayOnly);
    EXPECT_TRUE(options.uniqueRows);
    EXPECT_EQ(options.settingsFile, std::filesystem::path("other.ini"));
    EXPECT_EQ(options.shardNumber, 2);
    EXPECT_EQ(options.shardCount, 5);
    EXPECT_EQ(options.progress, ProgressMode::Json);
    EXPECT_TRUE(options.dryRun);
    EXPECT_TRUE(options.SelectionOnCommandLine());
}

TEST(RunnerOptions, WithoutSelectionTheSavedOneRuns)
{
    const RunnerOptions options = ParseRunnerOptions({"--sort", "0", "--resume", "--report", "r.json", "out.csv"});
    EXPECT_FALSE(options.SelectionOnCommandLine());
    EXPECT_EQ(options.sortIndex, 0);
    EXPECT_TRUE(options.resume);
    EXPECT_EQ(options.accountFile, std::filesystem::path("r.json"));
    EXPECT_EQ(options.shardCount, 1);
    EXPECT_EQ(options.progress, ProgressMode::Auto);
}

TEST(RunnerOptions, CommandsAndTheirOperands)
{
    const RunnerOptions merge = ParseRunnerOptions({"--unique", "--merge", "all.csv", "p1.csv", "p2.csv"});
    EXPECT_EQ(merge.command, RunnerCommand::Merge);
    EXPECT_EQ(merge.outputFile, "all.csv");
    EXPECT_EQ(merge.mergeParts, (std::vector<std::filesystem::path>{"p1.csv", "p2.csv"}));
    EXPECT_TRUE(merge.uniqueRows);
    const RunnerOptions cities = ParseRunnerOptions({"--list-cities", "大阪府"});
    EXPECT_EQ(cities.command, RunnerCommand::ListCities);
    EXPECT_EQ(cities.listedPrefecture, "大阪府");
    EXPECT_EQ(ParseRunnerOptions({"-h"}).command, RunnerCommand::Help);
    EXPECT_EQ(ParseRunnerOptions({"--version"}).command, RunnerCommand::Version);
}

struct ModeCase {
    const char* name;
    std::vector<std::string> args;
    ProgressMode mode;
};

class ProgressModeOfARefusedLine : public testing::TestWithParam<ModeCase> {};

// A refused command line still reports in the form it asked for.
TEST_P(ProgressModeOfARefusedLine, IsReadAllTheSame)
{
    EXPECT_EQ(ProgressModeGiven(GetParam().args), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgressModeOfARefusedLine,
    testing::Values(ModeCase{"BeforeTheFault", {"--progress", "json", "--sort", "9", "a.csv"}, ProgressMode::Json},
                    ModeCase{"AfterTheFault", {"--colour", "--progress=json", "a.csv"}, ProgressMode::Json},
                    ModeCase{"GivenTwice", {"--progress=json", "--progress", "json", "a.csv"}, ProgressMode::Json},
                    ModeCase{"Lines", {"--progress", "lines", "a.csv", "b.csv"}, ProgressMode::Lines},
                    ModeCase{"UnreadableMode", {"--progress", "fancy", "a.csv"}, ProgressMode::Auto},
                    ModeCase{"AnOperandAfterTheEnd", {"--", "--progress=json"}, ProgressMode::Auto},
                    ModeCase{"ValueMissing", {"a.csv", "--progress"}, ProgressMode::Auto}),
    [](const testing::TestParamInfo<ModeCase>& row) { return std::string(row.param.name); });

TEST(RunnerOptions, NameListsAreTrimmedAndSkipEmptyItems)
{
    EXPECT_EQ(SplitNameList(" a ,,b\t, c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(SplitNameList(" , ").empty());
}

} // namespace
} // namespace lumio
