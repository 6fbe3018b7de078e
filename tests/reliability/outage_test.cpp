// An outage of the service in the middle of a run: the run pauses, asks again on the
// schedule, and writes every row; an outage longer than the budget stops the run so that
// it can be continued once the service is back.
#include "common/codepage.h"
#include "engine/journal/resumejob.h"
#include "engine/journal/runjournal.h"
#include "placesiterun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace lumio {
namespace {

using test::FakeReply;
using test::WholeRunResult;

constexpr test::SiteShape kShape{2, 1, 2};
// The request (1-based, of the whole run) at which the outage starts: a detail page.
constexpr std::size_t kOutageStart = 5;

// How the service answers each try of the request caught by the outage, after which it
// is back (or, with `endless`, never back).
enum class Try { Refused, Busy45, Busy200 };

class OutageRun : public test::PlaceSiteRun {
protected:
    OutageRun() : PlaceSiteRun(kShape)
    {
        service_.Serve("/busy45", FakeReply::Html(503, "busy").WithHeader("Retry-After", "45"));
        service_.Serve("/busy200", FakeReply::Html(503, "busy").WithHeader("Retry-After", "200"));
    }

    // A run whose requests from kOutageStart on go, try by try, where `tries` says.
    WholeRunResult Run(const HarvestJob& job, std::vector<Try> tries, bool endless, long budgetSeconds,
                       test::StopPlan stop = {})
    {
        test::RunServices services = Services();
        services.deps.outageBudgetSeconds = budgetSeconds;
        const DownloadFn download = services.deps.download;
        services.deps.download = [=, this](const std::string& url, const std::filesystem::path& file) {
            const std::size_t made = ++made_;
            Log("request " + url.substr(url.find('/', 8)));
            const std::size_t into = made - std::min(made, kOutageStart);
            if (made >= kOutageStart && (endless || into < tries.size())) {
                const std::string path = url.substr(url.find('/', 8));
                switch (endless ? Try::Refused : tries[into]) {
                case Try::Refused:
                    return download(test::FakeService::RefusedOrigin() + path, file);
                case Try::Busy45:
                    return download(service_.Url("/busy45"), file);
                case Try::Busy200:
                    return download(service_.Url("/busy200"), file);
                }
            }
            return download(url, file);
        };
        services.deps.wait = [this](int milliseconds) { Log("wait " + std::to_string(milliseconds)); };
        return test::RunWhole(job, site_.AreaLines(), services.deps, stop);
    }

    void Log(std::string line)
    {
        std::lock_guard lock(mutex_);
        log_.push_back(std::move(line));
    }

    // The seconds of 1000 ms waits in a row after each try of `path`.
    std::vector<int> PausesAfterTriesOf(const std::string& path) const
    {
        std::vector<int> pauses;
        for (std::size_t k = 0; k < log_.size(); ++k) {
            if (log_[k] != "request " + path)
                continue;
            // The fixed wait of the try, then the pause in whole seconds.
            std::size_t next = k + 2;
            int seconds = 0;
            while (next < log_.size() && log_[next] == "wait 1000") {
                ++seconds;
                ++next;
            }
            pauses.push_back(seconds);
        }
        return pauses;
    }

    std::size_t made_ = 0;
    std::mutex mutex_;
    std::vector<std::string> log_;
};

TEST_F(OutageRun, PausesAndAsksAgainUntilTheServiceIsBack)
{
    const WholeRunResult plain = Run(site_.Job(Output()), {}, false, 1800);
    std::vector<std::string> requests;
    std::copy_if(log_.begin(), log_.end(), std::back_inserter(requests),
                 [](const std::string& line) { return line.starts_with("request "); });
    ASSERT_GE(requests.size(), kOutageStart);
    const std::string detailPath = requests[kOutageStart - 1].substr(8);
    ASSERT_TRUE(detailPath.starts_with("/v3/place/")) << detailPath;
    log_.clear();
    made_ = 0;

    const WholeRunResult result =
        Run(site_.Job(Output()), {Try::Refused, Try::Refused, Try::Busy45, Try::Busy200}, false, 1800);

    EXPECT_EQ(result.csvBytes, plain.csvBytes);
    // 10 and 30 s; then 60 s (a Retry-After of 45 is shorter); then Retry-After's 200.
    EXPECT_EQ(PausesAfterTriesOf(detailPath), (std::vector<int>{10, 30, 60, 200, 0}));
    const RunAccount& account = result.outcomes[0].account;
    EXPECT_EQ(account.pausedSeconds, 300);
    EXPECT_EQ(account.requests.placeDetail, plain.outcomes[0].account.requests.placeDetail + 4);
    EXPECT_EQ(account.unanswered.Total(), 0);
    EXPECT_TRUE(account.complete);
    EXPECT_EQ(result.outcomes[0].result, RunResult::RowsWritten);
    const std::vector<std::string>& statuses = result.statuses;
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "接続できません。10 秒後に再試行します（1 回目）"),
              statuses.end());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "接続できません。1 秒後に再試行します（4 回目）"),
              statuses.end());
}

TEST_F(OutageRun, LongerThanTheBudgetStopsToBeContinued)
{
    const WholeRunResult plain = Run(site_.Job(Output()), {}, false, 120);
    made_ = 0;

    const WholeRunResult cut = Run(site_.Job(Output()), {}, true, 120);

    ASSERT_EQ(cut.outcomes.size(), 1u);
    EXPECT_TRUE(cut.outcomes[0].outageStopped);
    EXPECT_EQ(cut.outcomes[0].result, RunResult::ServiceUnreachable);
    EXPECT_EQ(cut.outcomes[0].account.pausedSeconds, 120);
    EXPECT_TRUE(cut.outcomes[0].account.resumable);
    ASSERT_TRUE(std::filesystem::exists(JournalPathFor(Output())));

    // The service is back.
    made_ = 0;
    const std::optional<RunJournal> journal = ReadJournal(Output());
    ASSERT_TRUE(journal);
    const WholeRunResult resumed = Run(JobToContinue(*journal), {}, false, 120);
    EXPECT_EQ(resumed.csvBytes, plain.csvBytes);
    EXPECT_FALSE(std::filesystem::exists(JournalPathFor(Output())));
}

// A service that never answered is no outage: nothing is paused, as for a wrong host.
TEST_F(OutageRun, NoPauseBeforeTheFirstAnswer)
{
    made_ = 0;
    test::RunServices services = test::MakeRunServices(test::SameOrigins(test::FakeService::RefusedOrigin()),
                                                       dir_ / "tmp.dat", test::kNoStallTimeoutMs);
    services.deps.outageBudgetSeconds = 1800;
    const WholeRunResult result = test::RunWhole(site_.Job(Output()), site_.AreaLines(), services.deps);
    ASSERT_EQ(result.outcomes.size(), 1u);
    EXPECT_EQ(result.outcomes[0].result, RunResult::ServiceUnreachable);
    // The run ends at its first unanswered request, to be continued later.
    EXPECT_TRUE(result.outcomes[0].outageStopped);
    EXPECT_EQ(result.requests, 1u);
    EXPECT_TRUE(result.outcomes[0].account.resumable);
    EXPECT_EQ(result.outcomes[0].account.pausedSeconds, 0);
    EXPECT_EQ(std::count(services.waits->begin(), services.waits->end(), 1000), 0);
}

// A stop in the middle of a pause: the account counts the seconds that were waited.
TEST_F(OutageRun, AStopDuringAPauseCountsTheSecondsWaited)
{
    const WholeRunResult whole = Run(site_.Job(Output()), {Try::Refused}, false, 1800);
    ASSERT_EQ(whole.outcomes.size(), 1u);
    EXPECT_EQ(whole.outcomes[0].account.pausedSeconds, 10);
    // The window step that shows the third second of the pause.
    std::size_t step = 0;
    for (int shown = 0; step < whole.calls.size() && shown < 3; ++step)
        shown += whole.calls[step].starts_with("status " + std::string("接続できません")) ? 1 : 0;
    ASSERT_LT(step, whole.calls.size());

    made_ = 0;
    std::filesystem::remove(Output());
    const WholeRunResult stopped =
        Run(site_.Job(Output()), {Try::Refused}, false, 1800, {test::StopPlan::Kind::AfterWindowSteps, step});
    ASSERT_EQ(stopped.outcomes.size(), 1u);
    EXPECT_TRUE(stopped.outcomes[0].stopped);
    EXPECT_EQ(stopped.outcomes[0].account.pausedSeconds, 2);
}

} // namespace
} // namespace lumio
