// The runner's window side: a pair counts as done on the bar only once it has ended, and
// a continued run needs no reference database.
#include "casename.h"
#include "cli/consolewindow.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

// Keeps the bar line of every snapshot the window shows.
class BarRecorder : public ProgressDisplay {
public:
    void Show(ProgressEvent, const ProgressSnapshot& now) override { lines.push_back(Bar(now)); }
    void Notice(ProgressEvent, const std::string&, const ProgressSnapshot& now) override { lines.push_back(Bar(now)); }
    void Finish(const ProgressSnapshot& now, const RunEnd&) override { lines.push_back(Bar(now)); }

    std::vector<std::string> lines;

private:
    // The counts of the bar: "ended/pairs percent%".
    static std::string Bar(const ProgressSnapshot& now)
    {
        const std::string line = BarLine(now, 200);
        const std::size_t start = line.find("] ") + 2;
        return line.substr(start, line.find('%') + 1 - start);
    }
};

struct BarCase {
    const char* name;
    int pairs;
    int resumedAt;                  // pairs that had ended before this run (0: a new run)
    int pairsDoneAtTheEnd;          // as the run's account says
    std::vector<std::string> lines; // Start, one status a pair, the end
};

class BarCountsEndedPairs : public testing::TestWithParam<BarCase> {};

TEST_P(BarCountsEndedPairs, AtEachStep)
{
    const BarCase& row = GetParam();
    BarRecorder display;
    ConsoleWindow window(display);
    window.InitProgress(row.pairs);
    if (row.resumedAt > 0)
        window.ResumeProgress(row.resumedAt);
    for (int pair = row.resumedAt; pair < row.pairs; ++pair) {
        window.StepProgress();
        window.ShowStatus("city - category : 1/2");
    }
    RunOutcome outcome;
    outcome.account.pairsDone = row.pairsDoneAtTheEnd;
    window.NotifyDone(outcome);
    window.Finish(1.0, 0);
    EXPECT_EQ(display.lines, row.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BarCountsEndedPairs,
    testing::Values(BarCase{"WholeRun", 2, 0, 2, {"0/2 0%", "0/2 0%", "1/2 50%", "2/2 100%"}},
                    // Stopped in its last pair: that pair never ended.
                    BarCase{"StoppedInTheLastPair", 2, 0, 1, {"0/2 0%", "0/2 0%", "1/2 50%", "1/2 50%"}},
                    BarCase{"ContinuedRun", 3, 1, 3, {"0/3 0%", "1/3 33%", "2/3 66%", "3/3 100%"}}),
    test::CaseName());

} // namespace
} // namespace lumio
