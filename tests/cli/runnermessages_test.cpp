// The runner's last words: a hint to continue only where something can be continued,
// the engine's own message for a run that could not start, the exit code it gets, and
// a refusal before any run in the form --progress asks for.
#include "casename.h"
#include "cli/progressdisplay.h"
#include "cli/runhooks.h"
#include "cli/runner.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

struct HintCase {
    const char* name;
    bool resumable;
    bool journalUnavailable;
    bool outageStopped;
    bool hint; // both the account and the closing lines say how to continue
};

class ContinueHint : public testing::TestWithParam<HintCase> {};

TEST_P(ContinueHint, OnlyWhenTheRunCanBeContinued)
{
    const HintCase& row = GetParam();
    RunOutcome outcome;
    outcome.outageStopped = row.outageStopped;
    outcome.result = row.outageStopped ? RunResult::ServiceUnreachable : RunResult::NothingFound;
    outcome.account.output = "/data/out.csv";
    outcome.account.resumable = row.resumable;
    outcome.account.journalUnavailable = row.journalUnavailable;
    RunnerOptions options;
    options.outputFile = "/data/out.csv";
    std::ostringstream err;
    PrintAccount(options, outcome, err);
    EXPECT_EQ(err.str().find("続きから再開できます") != std::string::npos, row.hint) << err.str();
    if (row.hint) {
        EXPECT_NE(err.str().find("続きから再開できます: lumiomap-harvest --resume /data/out.csv\n"), std::string::npos);
    }
    const std::string closing = EndMessageText({outcome, 1.0, 9});
    EXPECT_EQ(closing.find("--resume") != std::string::npos, row.hint && row.outageStopped) << closing;
}

INSTANTIATE_TEST_SUITE_P(Rows, ContinueHint,
                         testing::Values(HintCase{"Resumable", true, false, false, true},
                                         HintCase{"CompleteOrNothingKept", false, false, false, false},
                                         HintCase{"NoJournal", false, true, false, false},
                                         HintCase{"OutageWithJournal", true, false, true, true},
                                         HintCase{"OutageWithoutJournal", false, true, true, false}),
                         test::CaseName());

TEST(WriteAccountFile, NamesTheFileItCouldNotWrite)
{
    test::TempDir dir;
    RunnerOptions options;
    RunOutcome outcome;
    EXPECT_EQ(WriteAccountFile(options, outcome), "");
    options.accountFile = dir.Path();
    EXPECT_EQ(WriteAccountFile(options, outcome), "実行の記録を書き込めませんでした: " + dir.Path().string());
    options.accountFile = dir / "r.json";
    outcome.account.output = "/d/out.csv";
    EXPECT_EQ(WriteAccountFile(options, outcome), "");
    EXPECT_TRUE(test::ReadFileBytes(dir / "r.json").starts_with(R"({"output":"/d/out.csv",)"));
}

TEST(ResumeCommand, NamesTheSettingsAndQuotesForTheShell)
{
    RunnerOptions options;
    EXPECT_EQ(ResumeCommand(options, "/d/東京都.csv"), "lumiomap-harvest --resume /d/東京都.csv");
    EXPECT_EQ(ResumeCommand(options, "/d/my list's.csv"), "lumiomap-harvest --resume '/d/my list'\\''s.csv'");
    options.settingsFile = "/etc/other.ini";
    EXPECT_EQ(ResumeCommand(options, "/d/a.csv"), "lumiomap-harvest --settings /etc/other.ini --resume /d/a.csv");
}

struct FailureCase {
    const char* name;
    RunFailure failure;
    int exitCode;
};

class FailureBeforeTheRun : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureBeforeTheRun, ShowsTheEnginesMessageAndItsExitCode)
{
    RunOutcome outcome;
    outcome.failure = GetParam().failure;
    outcome.failureMessage = "出力ファイルをロックできませんでした（Operation not supported）。\n/nfs/out.csv";
    EXPECT_EQ(ExitCodeFor(outcome), GetParam().exitCode);
    EXPECT_TRUE(EndMessageText({outcome, 0, GetParam().exitCode}).starts_with(outcome.failureMessage + "\n"));
}

// A run refused before it opened its output prints no account: 「ファイル全体 0 行」 would
// not be true of a file another run is writing, or of one holding an interrupted run's rows.
TEST_P(FailureBeforeTheRun, PrintsNoAccountOfAFileItNeverOpened)
{
    RunOutcome outcome;
    outcome.failure = GetParam().failure;
    outcome.account.output = "/data/out.csv";
    RunnerOptions options;
    std::ostringstream err;
    PrintAccount(options, outcome, err);
    EXPECT_EQ(err.str(), "");
}

TEST(PrintAccount, GivesTheAccountOfARunThatReachedItsOutput)
{
    for (const RunFailure failure : {RunFailure::None, RunFailure::OutputWriteFailed, RunFailure::AreaQueryFailed}) {
        RunOutcome outcome;
        outcome.failure = failure;
        outcome.account.output = "/data/out.csv";
        std::ostringstream err;
        PrintAccount(RunnerOptions{}, outcome, err);
        EXPECT_TRUE(err.str().starts_with("出力ファイル: /data/out.csv\n")) << static_cast<int>(failure);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FailureBeforeTheRun,
                         testing::Values(FailureCase{"LockRefusedByTheFileSystem", RunFailure::OutputLockFailed, 3},
                                         FailureCase{"AnotherRunWrites", RunFailure::OutputInUse, 3},
                                         FailureCase{"JournalDoesNotFit", RunFailure::ResumeRefused, 3},
                                         FailureCase{"ScratchNotWritable", RunFailure::ScratchNotWritable, 4},
                                         FailureCase{"OutputNotCreatable", RunFailure::OutputNotCreatable, 4},
                                         FailureCase{"TownDataMissing", RunFailure::TownDataMissing, 3}),
                         test::CaseName());

TEST(ShowRefusal, OneLineOfTextOrOneEndObject)
{
    const std::string message = "設定エラー: \"x\"\n/d/\xFF.ini";
    std::ostringstream text;
    ShowRefusal(text, ProgressMode::Lines, 3, message);
    EXPECT_EQ(text.str(), message + "\n");
    std::ostringstream json;
    ShowRefusal(json, ProgressMode::Json, 4, message);
    EXPECT_EQ(json.str(), R"({"event":"end","pair":0,"pairs":0,"place":0,"places":0,"rows":0,"status":"",)"
                          R"("eta_seconds":null,"exit_code":4,"stopped":false,"seconds":0,)"
                          R"("message":"設定エラー: \"x\"\u000a/d/)"
                          "\xEF\xBF\xBD"
                          R"(.ini"})"
                          "\n");
}

} // namespace
} // namespace lumio
