// Every request of a run: the download, the fixed wait, and the pauses through an outage.
#include "common/codepage.h"
#include "engine/run/harvestrun_p.h"

#include <string>

namespace lumio {

namespace {

// Statuses that say the service is overloaded or being replaced: its page is no reply.
bool IsUnavailableStatus(long status)
{
    return status == 429 || status == 502 || status == 503 || status == 504;
}

// 「接続できません。<n> 秒後に再試行します（<k> 回目）」
std::string PauseCaption(long secondsLeft, int attempt)
{
    return "接続できません。" + std::to_string(secondsLeft) + " 秒後に再試行します（" + std::to_string(attempt)
         + " 回目）";
}

} // namespace

std::vector<std::string> HarvestRun::Fetch(const std::string& url, int waitMs, RequestKind kind)
{
    std::vector<std::string> lines;
    lastFetchAnswered_ = false;
    for (;;) {
        ++requestsMade_;
        ++outcome_.account.requests[kind];
        const DownloadReply reply = deps_.download(url, deps_.scratchFile);
        if (reply.answered && !IsUnavailableStatus(reply.status)) {
            ++requestsAnswered_;
            outage_.Answered();
            lastFetchAnswered_ = true;
            // The fixed wait paces the service whatever the outcome.
            ReadScratchLines(lines, waitMs, deps_.scratchFile, deps_.wait);
            return lines;
        }
        if (deps_.wait)
            deps_.wait(waitMs);
        if (stopRequested_.load())
            break;
        // Before the run's first answer nothing is known to work: the run ends here, so
        // that no pair is recorded as ended without an answer, and is continued later.
        if (requestsAnswered_ == 0) {
            outageStopped_ = true;
            break;
        }
        const std::optional<long> pause = outage_.NextPause(reply.retryAfterSeconds);
        if (!pause) {
            outageStopped_ = outage_.Exhausted();
            break;
        }
        if (!PauseThroughOutage(*pause))
            break;
    }
    ++outcome_.account.unanswered[kind];
    ++pairUnanswered_[kind];
    return lines;
}

bool HarvestRun::PauseThroughOutage(long seconds)
{
    for (long left = seconds; left > 0; --left) {
        if (stopRequested_.load())
            return false;
        frontEnd_.ShowPause(PauseCaption(left, outage_.Attempt()), left);
        if (deps_.pause)
            deps_.pause(1000, stopRequested_);
        else if (deps_.wait)
            deps_.wait(1000);
        // A second cut short by a stop request was not waited through.
        if (!stopRequested_.load())
            ++secondsPaused_;
    }
    return !stopRequested_.load();
}

} // namespace lumio
