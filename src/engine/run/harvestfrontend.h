// The front end's side of a run: the steps the worker has its front end take (the
// progress, the status line, pauses, warnings, counts and the end).
//
// What the front end knew before the run goes in with the job (its area lines too, see
// PutAreaLines); the worker never calls back for it. Every text that crosses this
// interface, either way, is UTF-8.
//
// The worker calls each step from its own thread and waits until it returns. The window
// implements them by handing the step to its own thread and blocking until it has run
// there; the headless runner and the tests implement them directly.
#pragma once

#include "engine/account/runaccount.h"
#include "engine/model/harvestjob.h"
#include "engine/model/runfailure.h"
#include "engine/model/runresult.h"

#include <string>
#include <vector>

namespace lumio {

struct RunOutcome {
    // Rows written, nothing found, or the service unreachable (requests were made and
    // not one of them reached the server, or an outage outlasted its budget).
    RunResult result = RunResult::NothingFound;
    // The stop request was seen during the run.
    bool stopped = false;
    // Rows written to the CSV file after its header.
    int rowsWritten = 0;
    RunFailure failure = RunFailure::None;
    // The service could not be reached, before its first answer of the run or through a
    // whole outage budget: the run stopped there, recorded no pair as ended that it had
    // not, and can be continued (result is ServiceUnreachable then).
    bool outageStopped = false;
    // For a failed run: a Japanese message for the user (UTF-8) naming the file or
    // carrying the database's message. Empty when failure is None.
    std::string failureMessage;
    RunAccount account;
};

// The numbers behind the status line: place `place` of the `places` the current search
// listed, and the rows written so far.
struct RunCounts {
    int place = 0;
    int places = 0;
    int rows = 0;
};

class HarvestFrontEnd {
public:
    virtual ~HarvestFrontEnd() = default;

    // Progress bar: position 0, minimum 0, maximum `maximum`, step 1.
    virtual void InitProgress(int maximum) = 0;
    // One pair is about to be searched: advance the bar by one step (and the taskbar).
    virtual void StepProgress() = 0;
    // The status line's caption, composed by the engine: city - category + " : " + place + "/" + places + "件 取得中".
    virtual void ShowStatus(const std::string& caption) = 0;
    // The progress of a run that continues an interrupted one: `position` pairs had
    // ended already. Called right after InitProgress. A display that shows no
    // position may leave it.
    virtual void ResumeProgress(int position) { static_cast<void>(position); }
    // The status line during a pause through an outage (UTF-8): shown every
    // second with the seconds left. ShowStatus by default.
    virtual void ShowPause(const std::string& caption, long secondsLeft)
    {
        static_cast<void>(secondsLeft);
        ShowStatus(caption);
    }
    // A warning the user should see at once (UTF-8); the run goes on.
    virtual void ShowWarning(const std::string& caption) { ShowStatus(caption); }
    // The counters changed (after each status line and each row written). Only displays
    // that show them apart need it (the runner's bar and JSON lines); the window does not.
    virtual void ShowCounts(const RunCounts& /*counts*/) {}
    // The run is over (runActive is already false). This is the worker's last call;
    // do not destroy the HarvestWorker from inside it (its destructor joins the worker):
    // release it afterwards, e.g. from a queued call.
    virtual void NotifyDone(const RunOutcome& outcome) = 0;
};

} // namespace lumio
