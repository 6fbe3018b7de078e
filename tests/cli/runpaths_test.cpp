// The files a run will write, checked before it starts: a --report that would replace
// another file of the run, and files that cannot be written at all.
#include "casename.h"
#include "cli/runpaths.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::TempDir;
using test::WriteFileBytes;

// The folder: out.csv and its journal, db/lmp.ini, a read-only folder ro/, a folder dir/,
// a link ini-link -> db/lmp.ini.
class RunPathsTest : public testing::Test {
protected:
    RunPathsTest()
    {
        std::filesystem::create_directories(dir_ / "db");
        std::filesystem::create_directories(dir_ / "dir");
        std::filesystem::create_directories(dir_ / "ro");
        WriteFileBytes(dir_ / "out.csv", "rows");
        WriteFileBytes(dir_ / "out.csv.journal", "journal");
        WriteFileBytes(dir_ / "db" / "lmp.ini", "[Service]");
        std::filesystem::create_symlink(dir_ / "db" / "lmp.ini", dir_ / "ini-link");
        std::filesystem::permissions(dir_ / "ro",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    ~RunPathsTest() override { std::filesystem::permissions(dir_ / "ro", std::filesystem::perms::owner_all); }

    RunnerOptions Options(const char* output, const char* report) const
    {
        RunnerOptions options;
        options.outputFile = dir_ / output;
        if (report)
            options.accountFile = dir_ / report;
        return options;
    }

    TempDir dir_;
};

struct PathCase {
    const char* name;
    const char* output;
    const char* report;            // nullptr: no --report
    const char* problem;           // expected in the message; empty when there is none
    bool meaningfulForRoot = true; // root writes into read-only folders
};

class ReportClashTest : public RunPathsTest, public testing::WithParamInterface<PathCase> {};

TEST_P(ReportClashTest, NamesTheFileItWouldReplace)
{
    const PathCase& row = GetParam();
    const std::string clash = RunFileClash(Options(row.output, row.report), dir_ / "db" / "lmp.ini", {});
    EXPECT_EQ(clash.empty(), std::string(row.problem).empty()) << clash;
    EXPECT_NE(clash.find(row.problem), std::string::npos) << clash;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReportClashTest,
    testing::Values(PathCase{"NoReport", "out.csv", nullptr, ""}, PathCase{"OwnFile", "out.csv", "report.json", ""},
                    PathCase{"TheOutput", "out.csv", "dir/../out.csv", "出力ファイルと同じ"},
                    PathCase{"TheOutputNotYetMade", "new.csv", "./new.csv", "出力ファイルと同じ"},
                    PathCase{"TheJournal", "out.csv", "out.csv.journal", "途中経過の記録と同じ"},
                    PathCase{"TheJournalNotYetMade", "new.csv", "new.csv.journal", "途中経過の記録と同じ"},
                    PathCase{"TheSettingsThroughALink", "out.csv", "ini-link", "設定ファイルと同じ"}),
    test::CaseName());

// The history and the difference files beside the output are written too.
struct HistoryCase {
    const char* name;
    const char* history;
    const char* report; // nullptr: no --report
    const char* problem;
};

class HistoryClashTest : public RunPathsTest, public testing::WithParamInterface<HistoryCase> {};

TEST_P(HistoryClashTest, NamesTheFileItWouldReplace)
{
    const HistoryCase& row = GetParam();
    const std::string clash = RunFileClash(Options("out.csv", row.report), dir_ / "db" / "lmp.ini", dir_ / row.history);
    EXPECT_EQ(clash.empty(), std::string(row.problem).empty()) << clash;
    EXPECT_NE(clash.find(row.problem), std::string::npos) << clash;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HistoryClashTest,
    testing::Values(HistoryCase{"OwnFile", "history.db", "report.json", ""},
                    HistoryCase{"TheOutput", "out.csv", nullptr, "履歴ファイルは出力ファイルと同じ"},
                    HistoryCase{"TheJournal", "out.csv.journal", nullptr, "履歴ファイルは途中経過の記録と同じ"},
                    HistoryCase{"TheSettings", "ini-link", nullptr, "履歴ファイルは設定ファイルと同じ"},
                    HistoryCase{"TheReport", "r.json", "r.json", "履歴ファイルは--report のファイルと同じ"},
                    HistoryCase{"ADifferenceFile", "out_新規.csv", nullptr,
                                "差分ファイル（out_新規.csv）は履歴ファイルと同じ"},
                    HistoryCase{"ReportIsTheReportPage", "history.db", "out_レポート.html",
                                "レポート（out_レポート.html）は--report のファイルと同じ"},
                    HistoryCase{"ReportIsADifferenceFile", "history.db", "out_未掲載.csv",
                                "差分ファイル（out_未掲載.csv）は--report のファイルと同じ"}),
    test::CaseName());

TEST_F(RunPathsTest, HistoryInAFolderThatCannotTakeItIsRefused)
{
    const std::string missing = UnwritableRunPath(Options("new.csv", nullptr), dir_ / "missing" / "history.db");
    EXPECT_NE(missing.find("履歴ファイルに書き込めません（フォルダ"), std::string::npos) << missing;
    const std::string folder = UnwritableRunPath(Options("new.csv", nullptr), dir_ / "dir");
    EXPECT_NE(folder.find("履歴ファイルに書き込めません（フォルダです）"), std::string::npos) << folder;
    EXPECT_EQ(UnwritableRunPath(Options("new.csv", nullptr), dir_ / "history.db"), "");
}

class UnwritableRunPathTest : public RunPathsTest, public testing::WithParamInterface<PathCase> {};

TEST_P(UnwritableRunPathTest, NamesTheFileAndWhy)
{
    const PathCase& row = GetParam();
    if (!row.meaningfulForRoot && geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const RunnerOptions options = Options(row.output, row.report);
    const std::string problem = UnwritableRunPath(options, {});
    EXPECT_EQ(problem.empty(), std::string(row.problem).empty()) << problem;
    EXPECT_NE(problem.find(row.problem), std::string::npos) << problem;
    if (!problem.empty()) {
        EXPECT_NE(
            problem.find(problem.starts_with("出力") ? options.outputFile.string() : options.accountFile->string()),
            std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "new.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnwritableRunPathTest,
    testing::Values(PathCase{"NewOutputAndReport", "new.csv", "report.json", ""},
                    PathCase{"ExistingOutput", "out.csv", nullptr, ""},
                    PathCase{"OutputInAMissingFolder", "missing/new.csv", nullptr, "missing がありません"},
                    PathCase{"OutputUnderAFile", "out.csv/new.csv", nullptr, "はフォルダではありません"},
                    PathCase{"OutputIsAFolder", "dir", nullptr, "出力ファイルに書き込めません（フォルダです）"},
                    PathCase{"OutputInAReadOnlyFolder", "ro/new.csv", nullptr, "ro に書き込めません", false},
                    PathCase{"ReportInAMissingFolder", "new.csv", "missing/r.json", "missing がありません"},
                    PathCase{"ReportIsAFolder", "new.csv", "dir",
                             "実行の記録（--report）を書き込めません（フォルダです）"},
                    PathCase{"ReportInAReadOnlyFolder", "new.csv", "ro/r.json", "ro に書き込めません", false}),
    test::CaseName());

} // namespace
} // namespace lumio
