// Runs that are interrupted anywhere and continued from their journal end with the very
// file of a run that was never interrupted; a finished run leaves no journal.
#include "common/bytechecksum.h"
#include "engine/journal/resumejob.h"
#include "engine/journal/runjournal.h"
#include "placesiterun.h"

#include <gtest/gtest.h>

#include <random>

namespace lumio {
namespace {

using test::StopPlan;
using test::WholeRunResult;

// Two cities, two categories, two places a search: 4 pairs, 8 places.
constexpr test::SiteShape kShape{2, 2, 2};
constexpr unsigned kSeeds = 60;

class ResumeRun : public test::PlaceSiteRun {
protected:
    ResumeRun() : PlaceSiteRun(kShape) {}

    WholeRunResult Run(const HarvestJob& job, StopPlan stop = {}) { return RunJob(job, stop); }

    WholeRunResult Resume()
    {
        const std::optional<RunJournal> journal = ReadJournal(Output());
        EXPECT_TRUE(journal);
        if (!journal)
            return {};
        EXPECT_EQ(ResumeProblem(*journal), "");
        return Run(JobToContinue(*journal));
    }
};

TEST_F(ResumeRun, AFinishedRunLeavesNoJournal)
{
    const WholeRunResult full = Run(site_.Job(Output()));
    ASSERT_EQ(full.csv.rows.size(), static_cast<std::size_t>(site_.PlaceCount()));
    EXPECT_FALSE(std::filesystem::exists(JournalPathFor(Output())));
    EXPECT_TRUE(full.outcomes[0].account.complete);
    EXPECT_FALSE(full.outcomes[0].account.resumable);
    EXPECT_EQ(full.outcomes[0].account.pairsDone, 4);
    EXPECT_EQ(full.outcomes[0].account.rowsInFile, site_.PlaceCount());
}

// Stopped after any window step or any request, with what a kill could leave besides (half
// a row after the last whole one, a journal line cut short), then continued.
TEST_F(ResumeRun, EveryInterruptionEndsInTheSameFile)
{
    const WholeRunResult full = Run(site_.Job(Output()));
    const std::size_t windowSteps = full.calls.size();
    const std::size_t requests = full.requests;

    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        std::mt19937 random(seed);
        StopPlan stop;
        stop.kind = seed % 2 == 0 ? StopPlan::Kind::AfterWindowSteps : StopPlan::Kind::AfterRequests;
        stop.count = 1 + random() % (stop.kind == StopPlan::Kind::AfterRequests ? requests : windowSteps - 1);
        SCOPED_TRACE("seed " + std::to_string(seed));

        const WholeRunResult stopped = Run(site_.Job(Output()), stop);
        ASSERT_FALSE(stopped.outcomes.empty());
        if (!std::filesystem::exists(JournalPathFor(Output())))
            continue; // the stop came after the last pair had ended: nothing to continue
        EXPECT_TRUE(stopped.outcomes[0].account.resumable);
        if (seed % 3 == 0)
            test::WriteFileBytes(Output(), stopped.csvBytes + "\"half a row");
        if (seed % 5 == 0) {
            const std::string journal = test::ReadFileBytes(JournalPathFor(Output()));
            test::WriteFileBytes(JournalPathFor(Output()), journal + "pair 9 1");
        }

        const WholeRunResult resumed = Resume();
        ASSERT_EQ(resumed.outcomes.size(), 1u);
        EXPECT_TRUE(resumed.outcomes[0].account.resumed);
        EXPECT_TRUE(resumed.outcomes[0].account.complete);
        EXPECT_EQ(resumed.csvBytes, full.csvBytes);
        EXPECT_FALSE(std::filesystem::exists(JournalPathFor(Output())));
        if (HasFailure())
            break;
    }
}

// The continued run counts on from where the first one ended, and fetches the home page
// at its own first search.
TEST_F(ResumeRun, ProgressCountsOnAndTheHomePageComesFirst)
{
    StopPlan stop;
    stop.kind = StopPlan::Kind::AfterWindowSteps;
    // init, then step + status + status for each place: stop in the third pair.
    const WholeRunResult full = Run(site_.Job(Output()));
    std::size_t steps = 0;
    for (std::size_t k = 0, pairs = 0; k < full.calls.size(); ++k) {
        if (full.calls[k] == "step" && ++pairs == 3) {
            steps = k + 1;
            break;
        }
    }
    ASSERT_GT(steps, 0u);
    stop.count = steps;
    Run(site_.Job(Output()), stop);
    service_.ClearRequests();

    const WholeRunResult resumed = Resume();

    ASSERT_GE(resumed.calls.size(), 3u);
    EXPECT_EQ(resumed.calls[0], "init 4");
    EXPECT_EQ(resumed.calls[1], "resume 2");
    EXPECT_EQ(resumed.outcomes[0].account.pairsDone, 4);
    const std::vector<test::RecordedRequest> requests = service_.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].path, "/");
    EXPECT_EQ(resumed.csvBytes, full.csvBytes);
}

// A journal that cannot be written (here a folder stands in its place; a read-only folder
// does the same for a user) does not stop the run, and the account says so.
TEST_F(ResumeRun, AJournalThatCannotBeWrittenDoesNotStopTheRun)
{
    const WholeRunResult plain = Run(site_.Job(Output()));
    std::filesystem::create_directory(JournalPathFor(Output()));

    const WholeRunResult result = Run(site_.Job(Output()));

    EXPECT_EQ(result.csvBytes, plain.csvBytes);
    ASSERT_EQ(result.outcomes.size(), 1u);
    EXPECT_EQ(result.outcomes[0].failure, RunFailure::None);
    EXPECT_TRUE(result.outcomes[0].account.journalUnavailable);
    EXPECT_FALSE(result.outcomes[0].account.resumable);
    // A run that ended complete has nothing to continue: the account does not say it cannot be.
    const std::string text = AccountText(result.outcomes[0].account, "");
    EXPECT_NE(text.find("途中経過を記録できませんでした"), std::string::npos) << text;
    EXPECT_EQ(text.find("再開できません"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::is_directory(JournalPathFor(Output())));
}

TEST_F(ResumeRun, ASecondRunOnTheSameFileIsRefusedAndTouchesNothing)
{
    const WholeRunResult full = Run(site_.Job(Output()));
    StopPlan stop;
    stop.kind = StopPlan::Kind::AfterRequests;
    stop.count = 5;
    // The first run holds the file while the second one tries.
    WholeRunResult second;
    std::size_t made = 0;
    test::RunServices services = Services();
    const DownloadFn download = services.deps.download;
    services.deps.download = [&](const std::string& url, const std::filesystem::path& file) {
        if (++made == 3) {
            const std::string before = test::ReadFileBytes(Output());
            second = test::RunWhole(site_.Job(Output()), site_.AreaLines(), Services("tmp2.dat").deps);
            EXPECT_EQ(test::ReadFileBytes(Output()), before);
        }
        return download(url, file);
    };
    const WholeRunResult first = test::RunWhole(site_.Job(Output()), site_.AreaLines(), services.deps);

    ASSERT_EQ(second.outcomes.size(), 1u);
    EXPECT_EQ(second.outcomes[0].failure, RunFailure::OutputInUse);
    EXPECT_NE(second.outcomes[0].failureMessage.find(Output().string()), std::string::npos);
    EXPECT_EQ(first.csvBytes, full.csvBytes);
}

// Killed after its last pair was recorded, before the journal went: the continued run
// has nothing left to walk, and its result is the whole file's.
TEST_F(ResumeRun, NothingLeftToWalkEndsWithTheWholeFile)
{
    const WholeRunResult full = Run(site_.Job(Output()));
    const std::string file = full.csvBytes;
    std::vector<JournalPairRecord> done;
    std::size_t end = file.find("\r\n") + 2;
    for (std::size_t pair = 0; pair < 4; ++pair) {
        for (int row = 0; row < 2; ++row)
            end = file.find("\r\n", end) + 2;
        JournalPairRecord record;
        record.pairIndex = pair;
        record.csvBytes = end;
        record.rows = static_cast<int>(2 * (pair + 1));
        ByteChecksum checksum;
        checksum.Add(std::string_view(file).substr(0, end));
        record.csvChecksum = checksum.Value();
        done.push_back(record);
    }
    ASSERT_EQ(end, file.size());
    {
        JournalWriter writer;
        ASSERT_TRUE(writer.Begin(site_.Job(Output()), site_.AreaLines(), done));
    }

    const WholeRunResult resumed = Resume();

    ASSERT_EQ(resumed.outcomes.size(), 1u);
    EXPECT_EQ(resumed.outcomes[0].result, RunResult::RowsWritten);
    EXPECT_TRUE(resumed.outcomes[0].account.complete);
    EXPECT_EQ(resumed.requests, 0u);
    EXPECT_EQ(resumed.csvBytes, file);
    EXPECT_FALSE(std::filesystem::exists(JournalPathFor(Output())));
}

} // namespace
} // namespace lumio
