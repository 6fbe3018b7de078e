// The JSON display: one object a line, for programs that watch the run.
#include "cli/progressdisplay.h"

#include "common/jsontext.h"

#include <cmath>
#include <cstdio>

namespace lumio {
namespace {

// Status, and any value outside the named cases, falls through to "status".
const char* EventName(ProgressEvent event)
{
    switch (event) {
    case ProgressEvent::Start:
        return "start";
    case ProgressEvent::Stop:
        return "stop";
    case ProgressEvent::Pause:
        return "pause";
    case ProgressEvent::Warning:
        return "warning";
    case ProgressEvent::Status:
        break;
    }
    return "status";
}

// The object without its closing brace, so that an event can add its own keys.
std::string OpenObject(std::string_view event, const ProgressSnapshot& now)
{
    // Every object starts with the same keys in this fixed order, so events differ only in the
    // keys they append.
    std::string line = "{\"event\":" + JsonQuoted(event);
    line += ",\"pair\":" + std::to_string(now.pair) + ",\"pairs\":" + std::to_string(now.pairs);
    line += ",\"place\":" + std::to_string(now.place) + ",\"places\":" + std::to_string(now.places);
    line += ",\"rows\":" + std::to_string(now.rows) + ",\"status\":" + JsonQuoted(now.status);
    line += ",\"eta_seconds\":";
    // Rounded up to whole seconds (1500 ms gives 2), and null until there is an estimate.
    line += now.remainingMs ? std::to_string(static_cast<long long>(std::ceil(*now.remainingMs / 1000.0))) : "null";
    return line;
}

class JsonDisplay : public ProgressDisplay {
public:
    explicit JsonDisplay(std::ostream& err) : err_(err) {}

    void Show(ProgressEvent event, const ProgressSnapshot& now) override
    {
        err_ << JsonProgressLine(EventName(event), now) << '\n' << std::flush;
    }
    void Notice(ProgressEvent event, const std::string& message, const ProgressSnapshot& now) override
    {
        // The message key goes after the snapshot keys, and this line writes the closing brace
        // itself.
        err_ << OpenObject(EventName(event), now) << ",\"message\":" << JsonQuoted(message) << "}\n" << std::flush;
    }
    void Finish(const ProgressSnapshot& now, const RunEnd& end) override
    {
        std::string message = EndMessageText(end);
        // EndMessageText always ends in '\n'. Dropping it leaves the line breaks between its lines
        // inside the JSON string, but none after the last line.
        message.pop_back();
        err_ << JsonEndLine(now, end, message) << '\n' << std::flush;
    }

private:
    std::ostream& err_;
};

} // namespace

std::string JsonProgressLine(std::string_view event, const ProgressSnapshot& now)
{
    return OpenObject(event, now) + "}";
}

std::string JsonEndLine(const ProgressSnapshot& now, const RunEnd& end, std::string_view message)
{
    ProgressSnapshot last = now;
    // The row count comes from the outcome, so the "end" object reports the same rows as the text
    // end message.
    last.rows = end.outcome.rowsWritten;
    // Seconds are truncated to whole seconds, as in the text end message.
    return OpenObject("end", last) + ",\"exit_code\":" + std::to_string(end.exitCode)
         + ",\"stopped\":" + (end.outcome.stopped ? "true" : "false") + ",\"seconds\":"
         + std::to_string(static_cast<long long>(end.seconds)) + ",\"message\":" + JsonQuoted(message) + "}";
}

std::unique_ptr<ProgressDisplay> MakeJsonDisplay(std::ostream& err)
{
    return std::make_unique<JsonDisplay>(err);
}

} // namespace lumio
