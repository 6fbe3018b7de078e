// The lines display (the runner's output before the other displays existed) and the
// choice of display.
#include "cli/progressdisplay.h"

#include <sstream>

namespace lumio {
namespace {

class LinesDisplay : public ProgressDisplay {
public:
    explicit LinesDisplay(std::ostream& err) : err_(err) {}

    void Show(ProgressEvent event, const ProgressSnapshot& now) override
    {
        // Only status changes print, as "[pair/pairs] status". Start prints nothing.
        if (event == ProgressEvent::Status)
            err_ << '[' << now.pair << '/' << now.pairs << "] " << now.status << '\n' << std::flush;
    }
    void Notice(ProgressEvent, const std::string& message, const ProgressSnapshot&) override
    {
        err_ << message << '\n' << std::flush;
    }
    // The snapshot is ignored; only the end message is written.
    void Finish(const ProgressSnapshot&, const RunEnd& end) override { err_ << EndMessageText(end) << std::flush; }

private:
    std::ostream& err_;
};

} // namespace

std::string EndMessageText(const RunEnd& end)
{
    std::ostringstream text;
    // The lines follow a fixed order: the failure, the unreachable service, the resume hint, then
    // the summary line.
    if (!end.outcome.failureMessage.empty())
        text << end.outcome.failureMessage << '\n';
    if (end.outcome.result == RunResult::ServiceUnreachable)
        text << "サイトへのアクセスができませんでした。しばらく時間を置いてから再度実行してください。\n";
    // Only a run whose journal was kept can be continued.
    if (end.outcome.outageStopped && end.outcome.account.resumable)
        text << "続きは --resume で再開できます。\n";
    // Seconds are truncated. "(中断)" marks a stopped run.
    text << "書き込んだ行数: " << end.outcome.rowsWritten << "  経過時間: " << static_cast<long long>(end.seconds)
         << " 秒" << (end.outcome.stopped ? "  (中断)" : "") << '\n';
    return text.str();
}

void ShowRefusal(std::ostream& err, ProgressMode mode, int exitCode, const std::string& message)
{
    // A refusal becomes the one "end" object: an empty snapshot, with only the exit code set in
    // RunEnd, and the message as its text.
    if (mode == ProgressMode::Json) {
        RunEnd end;
        end.exitCode = exitCode;
        err << JsonEndLine(ProgressSnapshot{}, end, message) << '\n' << std::flush;
    } else {
        err << message << '\n' << std::flush;
    }
}

std::unique_ptr<ProgressDisplay> MakeLinesDisplay(std::ostream& err)
{
    return std::make_unique<LinesDisplay>(err);
}

std::unique_ptr<ProgressDisplay> MakeProgressDisplay(ProgressMode mode, const ConsoleInfo& console, std::ostream& err)
{
    // Auto means the bar on a terminal and lines otherwise. It is resolved before the switch.
    if (mode == ProgressMode::Auto)
        mode = console.isTerminal ? ProgressMode::Bar : ProgressMode::Lines;
    switch (mode) {
    case ProgressMode::Bar:
        return MakeBarDisplay(err, console.columns);
    case ProgressMode::Json:
        return MakeJsonDisplay(err);
    // Auto cannot arrive here once resolved. It is listed so that every value is handled, and it
    // ends with lines.
    case ProgressMode::Auto:
    case ProgressMode::Lines:
        break;
    }
    return MakeLinesDisplay(err);
}

} // namespace lumio
