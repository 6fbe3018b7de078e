// Which history a runner's run uses and whether it fetches new places only: the command
// line over the saved selection, whichever source the job comes from.
#include "casename.h"
#include "cli/commandlinejob.h"
#include "cli/runnerconfig.h"
#include "cli/runneroptions.h"
#include "savedconfigrun.h"
#include "tempdir.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

struct HistoryCase {
    const char* name;
    std::vector<std::string> args;
    const char* saved;   // [Config] lines
    const char* history; // expected file name in the folder; "" for none
};

class RunnerHistory : public testing::TestWithParam<HistoryCase> {};

TEST_P(RunnerHistory, TheCommandLineOverTheSavedSetting)
{
    const HistoryCase& row = GetParam();
    test::TempDir dir;
    const RunnerOptions options = test::ParseOverSavedConfig(dir, row.saved, row.args);
    const std::filesystem::path file = RunHistoryFile(options, dir / "lmp.ini", dir / "default.db");
    EXPECT_EQ(file, std::string(row.history).empty() ? std::filesystem::path{} : dir / row.history);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunnerHistory,
    testing::Values(HistoryCase{"DefaultIsOn", {}, "", "default.db"},
                    HistoryCase{"SavedOn", {}, "History=1\r\n", "default.db"},
                    HistoryCase{"SavedOff", {}, "History=0\r\n", ""},
                    HistoryCase{"ChosenFileOverSavedOff", {"--history", "FILE"}, "History=0\r\n", "chosen.db"},
                    HistoryCase{"NoHistoryOverSavedOn", {"--no-history"}, "History=1\r\n", ""}),
    test::CaseName());

TEST(RunnerOptionFlags, TheOffFlagsOverrideTheSavedOptions)
{
    HarvestJob saved;
    saved.newOnly = true; // Option3=1 of the saved selection
    ApplyRunOptions(ParseRunnerOptions({"--all-places", "out.csv"}), saved);
    EXPECT_FALSE(saved.newOnly);
    HarvestJob plain;
    ApplyRunOptions(ParseRunnerOptions({"--new-only", "out.csv"}), plain);
    EXPECT_TRUE(plain.newOnly);
    HarvestJob untouched;
    untouched.newOnly = true;
    untouched.deepSearch = true;
    ApplyRunOptions(ParseRunnerOptions({"out.csv"}), untouched);
    EXPECT_TRUE(untouched.newOnly) << "no flag: the saved option stands";
    EXPECT_TRUE(untouched.deepSearch) << "no flag: the saved option stands";
    ApplyRunOptions(ParseRunnerOptions({"--no-deep", "out.csv"}), untouched);
    EXPECT_FALSE(untouched.deepSearch);
    ApplyRunOptions(ParseRunnerOptions({"--deep", "out.csv"}), plain);
    EXPECT_TRUE(plain.deepSearch);
}

} // namespace
} // namespace lumio
