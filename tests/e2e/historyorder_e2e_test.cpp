// The place history through orders of events a user meets: a stopped run started afresh
// with new places only, a run killed between its history and its journal record and then
// continued, a repeat run that reaches the service under another host form. Runs go
// through the engine against the fake service over HTTP; a kill is a child process that
// ends itself at the instant named.
#include "engine/history/differencefiles.h"
#include "engine/journal/resumejob.h"
#include "engine/journal/runjournal.h"
#include "engine/run/harvestworker.h"

#include "fakeservice.h"
#include "historydump.h"
#include "placesite.h"
#include "recordingwindow.h"
#include "runservices.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace lumio {
namespace {

using test::ReadFileBytes;

// Four pairs (cities) of three places.
constexpr test::SiteShape kShape{4, 1, 3};

// What a history holds apart from times, sequence numbers and output names.
std::string HistoryRows(const std::filesystem::path& file)
{
    return test::DumpHistory(file, {test::HistoryPlaces(),
                                    {"SELECT id, complete, completion, known_through FROM runs ORDER BY id", 4},
                                    {"SELECT run_id, place_id, seen_on, has_row, listed_mark, row_mark"
                                         + test::HistoryValueColumns() + " FROM run_places ORDER BY seq",
                                     28}});
}

class Scene {
public:
    Scene() { site_.Install(service_); }

    HarvestJob Job(const std::string& output, const std::string& history) const
    {
        HarvestJob job = site_.Job(dir_ / output);
        job.historyFile = dir_ / history;
        return job;
    }

    // A run to its end; `atPair` runs when the history has recorded a pair, before its
    // journal record, and may stop the run there.
    RunAccount Run(const HarvestJob& job, const std::string& origin = {},
                   const std::function<void(std::size_t, HarvestWorker&)>& atPair = {})
    {
        EngineDeps deps = test::MakeRunServices(origin.empty() ? service_.Origin() : origin, dir_ / "tmp.dat").deps;
        HarvestWorker* running = nullptr;
        if (atPair)
            deps.historyRecordedBeforeJournal = [&](std::size_t pair) { atPair(pair, *running); };
        test::RecordingWindow window(site_.AreaLines());
        HarvestWorker worker(window.WithAreaLines(job), window, deps);
        running = &worker;
        worker.Execute();
        return window.outcomes.at(0).account;
    }

    // The run killed (no clean-up of any kind) when the history has recorded pair `pair`
    // and the journal does not name it yet.
    void RunKilledAt(const HarvestJob& job, std::size_t pair)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Run(job, {}, [pair](std::size_t recorded, HarvestWorker&) {
                if (recorded == pair)
                    _exit(0);
            });
            _exit(1); // never reached the pair
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "killed at pair " << pair;
    }

    HarvestJob Continued(const HarvestJob& job) const
    {
        HarvestJob continued = JobToContinue(*ReadJournal(job.outputPath));
        continued.historyFile = job.historyFile;
        return continued;
    }

    test::PlaceSite site_{kShape};
    test::FakeService service_;
    test::TempDir dir_;
};

struct OrderCase {
    const char* name;
    std::function<void(Scene&)> play;
};

class HistoryOrderE2E : public testing::TestWithParam<OrderCase> {};

TEST_P(HistoryOrderE2E, Plays)
{
    Scene scene;
    GetParam().play(scene);
}

void StopThenFreshStartWithNewOnly(Scene& scene)
{
    HarvestJob job = scene.Job("out.csv", "history.db");
    const RunAccount stopped = scene.Run(job, {}, [](std::size_t, HarvestWorker& worker) { worker.Terminate(); });
    ASSERT_FALSE(stopped.complete);
    ASSERT_EQ(stopped.rowsInFile, 3);
    // 「いいえ」 to the resume question: the same output started afresh, new places only.
    job.newOnly = true;
    const RunAccount fresh = scene.Run(job);
    EXPECT_TRUE(fresh.complete);
    EXPECT_EQ(fresh.rowsInFile, 12) << "the stopped run's places are not known";
    EXPECT_EQ(fresh.history.passedOverKnown, 0);
    EXPECT_EQ(fresh.history.newPlaces, 12);
}

void KilledBetweenHistoryAndJournalAtThreePairs(Scene& scene)
{
    ASSERT_TRUE(scene.Run(scene.Job("first.csv", "whole.db")).complete);
    std::filesystem::copy_file(scene.dir_ / "whole.db", scene.dir_ / "cut.db");
    // A few weeks later: the second search lists another place.
    std::string reply = scene.site_.SearchReply(1);
    reply.replace(reply.find("\"gid\":\"G"), 8, "\"gid\":\"N");
    scene.site_.OverrideSearch(1, test::FakeReply::Text(reply, "application/json"));

    ASSERT_TRUE(scene.Run(scene.Job("whole.csv", "whole.db")).complete);
    const HarvestJob cut = scene.Job("cut.csv", "cut.db");
    scene.RunKilledAt(cut, 0);
    scene.RunKilledAt(scene.Continued(cut), 1);
    scene.RunKilledAt(scene.Continued(cut), 3);
    const RunAccount continued = scene.Run(scene.Continued(cut));
    ASSERT_TRUE(continued.complete);
    EXPECT_EQ(continued.history.newPlaces, 1);
    EXPECT_EQ(continued.history.notListed, 1);
    EXPECT_EQ(HistoryRows(scene.dir_ / "cut.db"), HistoryRows(scene.dir_ / "whole.db"));
    EXPECT_EQ(ReadFileBytes(scene.dir_ / "cut.csv"), ReadFileBytes(scene.dir_ / "whole.csv"));
    const DifferenceFilePaths whole = DifferenceFilesOf(scene.dir_ / "whole.csv");
    const DifferenceFilePaths again = DifferenceFilesOf(scene.dir_ / "cut.csv");
    EXPECT_EQ(ReadFileBytes(again.added), ReadFileBytes(whole.added));
    EXPECT_EQ(ReadFileBytes(again.changed), ReadFileBytes(whole.changed));
    EXPECT_EQ(ReadFileBytes(again.notListed), ReadFileBytes(whole.notListed));
}

void AnotherHostFormOnARepeatRun(Scene& scene)
{
    const HarvestJob job = scene.Job("out.csv", "history.db");
    ASSERT_TRUE(scene.Run(job).complete);
    const RunAccount repeat = scene.Run(job, "http://localhost:" + std::to_string(scene.service_.Port()));
    ASSERT_TRUE(repeat.complete);
    EXPECT_EQ(repeat.history.newPlaces, 0);
    EXPECT_EQ(repeat.history.changed, 0);
    EXPECT_EQ(repeat.history.notListed, 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, HistoryOrderE2E,
                         testing::Values(OrderCase{"StopThenFreshStartWithNewOnly", StopThenFreshStartWithNewOnly},
                                         OrderCase{"KilledBetweenHistoryAndJournalAtThreePairs",
                                                   KilledBetweenHistoryAndJournalAtThreePairs},
                                         OrderCase{"AnotherHostFormOnARepeatRun", AnotherHostFormOnARepeatRun}),
                         [](const testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace lumio
