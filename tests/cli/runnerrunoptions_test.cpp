// The runner's run options as one value: the saved options of the settings file under the
// command line's flags, as the job, the history and the contact pass have always taken them.
#include "casename.h"
#include "cli/runnerconfig.h"
#include "cli/runneroptions.h"
#include "savedconfigrun.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <functional>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

constexpr char kEverySavedOptionOn[] =
    "Option2=1\r\nOption3=1\r\nHistory=1\r\nOption4=1\r\nOption5=1\r\nOption6=1\r\nOption7=1\r\n";

RunOptions EveryOptionOn()
{
    RunOptions options;
    options.uniqueRows = options.newOnly = options.deepSearch = options.townSearch = options.postalLocal =
        options.contacts = true;
    return options;
}

struct FlagCase {
    const char* name;
    std::vector<std::string> args; // "FILE" stands for a file in the test's folder
    const char* saved;             // [Config] lines
    std::function<RunOptions(const std::filesystem::path& file)> expected;
};

class RunnerRunOptionsOf : public testing::TestWithParam<FlagCase> {};

TEST_P(RunnerRunOptionsOf, TheFlagsOverTheSavedOptions)
{
    const FlagCase& row = GetParam();
    test::TempDir dir;
    const RunnerOptions flags = test::ParseOverSavedConfig(dir, row.saved, row.args);
    const RunOptions options = RunnerRunOptions(flags, dir / "lmp.ini");
    const RunOptions expected = row.expected(dir / "chosen.db");
    EXPECT_EQ(options, expected) << "unique " << options.uniqueRows << " new-only " << options.newOnly << " history "
                                 << options.recordHistory << " '" << options.historyFile.string() << "' deep "
                                 << options.deepSearch << " towns " << options.townSearch << " postal "
                                 << options.postalLocal << " contacts " << options.contacts << " report "
                                 << options.reportPage;
    // The history the run uses is the one rule's answer on these options.
    EXPECT_EQ(RunHistoryFile(flags, dir / "lmp.ini", dir / "default.db"), HistoryFileOf(expected, dir / "default.db"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunnerRunOptionsOf,
    testing::Values(FlagCase{"NoSettingsNoFlags", {}, "", [](const std::filesystem::path&) { return RunOptions{}; }},
                    FlagCase{"TheSavedOptions",
                             {},
                             kEverySavedOptionOn,
                             [](const std::filesystem::path&) { return EveryOptionOn(); }},
                    FlagCase{"EveryOnFlag",
                             {"--unique", "--new-only", "--deep", "--towns", "--postal-local", "--with-contacts"},
                             "",
                             [](const std::filesystem::path&) { return EveryOptionOn(); }},
                    FlagCase{"EveryOffFlag",
                             {"--all-places", "--no-deep", "--no-towns", "--no-postal-local", "--no-contacts",
                              "--no-history", "--no-report-page"},
                             kEverySavedOptionOn,
                             [](const std::filesystem::path&) {
                                 RunOptions options;
                                 options.uniqueRows = true; // no flag turns it off
                                 options.recordHistory = false;
                                 options.reportPage = false;
                                 return options;
                             }},
                    FlagCase{"AChosenHistoryOverSavedOff",
                             {"--history", "FILE"},
                             "History=0\r\n",
                             [](const std::filesystem::path& file) {
                                 RunOptions options;
                                 options.historyFile = file;
                                 return options;
                             }},
                    // The command line's selection stands for the saved one and its search options;
                    // the saved History and Option7 still hold.
                    FlagCase{
                        "ASelectionOnTheCommandLineLeavesTheSavedSearchOptions",
                        {"--prefectures", "東京都", "--categories", "ラーメン"},
                        "Option2=1\r\nOption3=1\r\nHistory=0\r\nOption4=1\r\nOption5=1\r\nOption6=1\r\nOption7=1\r\n",
                        [](const std::filesystem::path&) {
                            RunOptions options;
                            options.recordHistory = false;
                            options.contacts = true;
                            return options;
                        }},
                    FlagCase{"ASelectionOnTheCommandLineTakesTheFlags",
                             {"--cities", "東京都:新宿区", "--categories", "ラーメン", "--towns", "--no-contacts"},
                             "Option4=1\r\nOption7=1\r\n",
                             [](const std::filesystem::path&) {
                                 RunOptions options;
                                 options.townSearch = true;
                                 return options;
                             }}),
    test::CaseName());

} // namespace
} // namespace lumio
