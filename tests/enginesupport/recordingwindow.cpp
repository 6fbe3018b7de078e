#include "recordingwindow.h"

#include "engine/job/arealist.h"
#include "refdb/refdb.h"

namespace lumio::test {

HarvestJob RecordingWindow::WithAreaLines(HarvestJob job)
{
    // A continued run has its lines from its journal. Not a step of the worker's: no call.
    if (job.resume)
        return job;
    if (!areaQueryError.empty()) {
        PutAreaLines(job, [this]() -> RefDatabase& { throw RefDbError(areaQueryError); });
    } else {
        job.areaLines = areaLines;
        job.areaQueryFailure.clear();
    }
    return job;
}

void RecordingWindow::InitProgress(int maximum)
{
    Record("init " + std::to_string(maximum));
}

void RecordingWindow::StepProgress()
{
    Record("step");
}

void RecordingWindow::ResumeProgress(int position)
{
    Record("resume " + std::to_string(position));
}

void RecordingWindow::ShowStatus(const std::string& caption)
{
    // Captions reach the front end in UTF-8 already.
    Record("status " + caption);
    if (onStatus)
        onStatus(caption);
}

void RecordingWindow::NotifyDone(const RunOutcome& outcome)
{
    // The outcome is in place before the hook of the last step sees it.
    outcomes.push_back(outcome);
    Record("done");
}

std::vector<std::string> RecordingWindow::Statuses() const
{
    std::vector<std::string> statuses;
    for (const std::string& call : calls) {
        if (call.starts_with("status "))
            statuses.push_back(call.substr(7));
    }
    return statuses;
}

void RecordingWindow::Record(std::string call)
{
    calls.push_back(std::move(call));
    if (onStep)
        onStep(calls.size());
}

} // namespace lumio::test
