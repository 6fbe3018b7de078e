// The runner's progress on stderr: today's lines, one self-rewriting bar on a terminal,
// or one JSON object a line for programs that watch the run.
#pragma once

#include "cli/runneroptions.h"
#include "engine/run/harvestfrontend.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace lumio {

// Where the run stands; texts in UTF-8.
struct ProgressSnapshot {
    int pair = 0;  // pairs started
    int ended = 0; // pairs ended: a pair counts as done only then
    int pairs = 0; // pairs of this run (of this part, for --shard)
    int place = 0;
    int places = 0;
    int rows = 0;
    std::string status;
    std::optional<double> remainingMs; // the window's estimate, none until one pair is done
};

enum class ProgressEvent { Start, Status, Stop, Pause, Warning };

// How the run ended, for the last lines.
struct RunEnd {
    RunOutcome outcome;
    double seconds = 0;
    int exitCode = 0;
};

class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    // The run started (Start) or its status line changed (Status).
    virtual void Show(ProgressEvent event, const ProgressSnapshot& now) = 0;
    // A message beside the progress: the stop request, an outage pause, a warning.
    virtual void Notice(ProgressEvent event, const std::string& message, const ProgressSnapshot& now) = 0;
    // The run is over.
    virtual void Finish(const ProgressSnapshot& now, const RunEnd& end) = 0;
};

// The terminal stderr is, if it is one.
struct ConsoleInfo {
    bool isTerminal = false;
    int columns = 80;
};

std::unique_ptr<ProgressDisplay> MakeProgressDisplay(ProgressMode mode, const ConsoleInfo& console, std::ostream& err);

// The displays (one file each).
std::unique_ptr<ProgressDisplay> MakeLinesDisplay(std::ostream& err);
std::unique_ptr<ProgressDisplay> MakeBarDisplay(std::ostream& err, int columns);
std::unique_ptr<ProgressDisplay> MakeJsonDisplay(std::ostream& err);

// The end message: the closing lines of a run (the failure, the unreachable service,
// rows and seconds).
std::string EndMessageText(const RunEnd& end);

// The bar's line, at most `columns` − 1 terminal columns wide (a wide character takes two).
std::string BarLine(const ProgressSnapshot& now, int columns);

// Terminal columns of UTF-8 `text`: two for East Asian wide characters, one otherwise.
int DisplayWidth(std::string_view text);

// One JSON object of the JSON display (without the line end).
std::string JsonProgressLine(std::string_view event, const ProgressSnapshot& now);
// The JSON display's last object, "end", carrying `message` (without the line end).
std::string JsonEndLine(const ProgressSnapshot& now, const RunEnd& end, std::string_view message);

// A command refused before any run (exit code 3 or 4): `message` as one line of text, or
// with --progress json as the one "end" object, so that a program watching the run
// reads every ending the same way.
void ShowRefusal(std::ostream& err, ProgressMode mode, int exitCode, const std::string& message);

} // namespace lumio
