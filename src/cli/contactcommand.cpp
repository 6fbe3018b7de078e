/*
 * Runs the contact pass for the headless runner and reports its result. It checks that --report
 * names none of the pass's files, then runs the pass on its own thread while the main thread waits
 * and can ask it to stop. Progress goes to stderr as text lines or JSON objects. Each
 * ContactPassResult becomes an exit code, and the account can be written atomically to the
 * --report file with the input named as the command line gave it.
 */
#include "cli/contactcommand.h"

#include "cli/runner.h"
#include "cli/runnerconfig.h"
#include "cli/stopsignals.h"
#include "common/atomicfile.h"
#include "common/jsontext.h"
#include "common/samefile.h"
#include "engine/contactpass/contactjournal.h"
#include "engine/output/contactoutput.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace lumio {
namespace {

// Contacts in the history younger than this are taken up without a visit.
constexpr int kDefaultContactsMaxAgeDays = 30;

// The pass's progress on stderr: one line a shop, or one JSON object a shop.
class RunnerContactProgress final : public ContactProgress {
public:
    // Writes to the given stream, flushing after every line so the progress shows while the pass
    // runs.
    RunnerContactProgress(std::ostream& err, ProgressMode mode) : err_(err), mode_(mode) {}

    void Begin(int shops, int done) override
    {
        if (mode_ == ProgressMode::Json)
            err_ << "{\"event\":\"contacts_start\",\"shops\":" << shops << ",\"done\":" << done << "}\n" << std::flush;
        else
            err_ << "連絡先の取得: " << shops << " 店舗"
                 << (done > 0 ? "（" + std::to_string(done) + " 店舗は取得済み）" : "") << '\n'
                 << std::flush;
    }

    void ShopDone(int done, int shops, const std::string& name) override
    {
        // The shop's name is JSON-quoted here, because names are free text that may hold quotes.
        if (mode_ == ProgressMode::Json)
            err_ << "{\"event\":\"contact\",\"done\":" << done << ",\"shops\":" << shops
                 << ",\"name\":" << JsonQuoted(name) << "}\n"
                 << std::flush;
        else
            err_ << "連絡先 " << done << "/" << shops << " " << name << '\n' << std::flush;
    }

private:
    std::ostream& err_;
    ProgressMode mode_;
};

} // namespace

int ContactExitCode(ContactPassResult result)
{
    switch (result) {
    case ContactPassResult::Written:
        return kExitRowsWritten;
    case ContactPassResult::Stopped:
        return kExitStopped;
    case ContactPassResult::InputRefused:
        return kExitConfigError;
    case ContactPassResult::OutputProblem:
        return kExitOutputError;
    case ContactPassResult::NoAnswer:
        return kExitServiceUnreachable;
    }
    // Reached only for a value outside the listed results, which is then treated as a
    // configuration error.
    return kExitConfigError;
}

int ContactsMaxAgeDays(const RunnerOptions& options)
{
    // Without --contacts-max-age, history contacts up to 30 days old are reused without a visit.
    return options.contactsMaxAge.value_or(kDefaultContactsMaxAgeDays);
}

bool ContactsAfterHarvest(const RunnerOptions& options, const ProgramFiles& files)
{
    // Whether contacts follow a harvest, as RunnerRunOptions resolves it from the command line and
    // the ini file.
    return RunnerRunOptions(options, files.iniFile).contacts;
}

// Returns an empty text when no --report file was given or when it differs from all three files
// the pass uses. Otherwise the text names the first file it clashes with.
std::string ContactFileClash(const RunnerOptions& options, const std::string& input)
{
    if (!options.accountFile)
        return {};
    const std::string output = ContactOutputPath(input);
    // These are the pass's input, its output beside the input, and that output's journal, since
    // writing the report over any of them would destroy pass data.
    const std::pair<std::string, const char*> files[] = {{input, "連絡先を取得する CSV"},
                                                         {output, "連絡先の出力"},
                                                         {ContactJournalPath(output), "連絡先の途中経過の記録"}};
    for (const auto& [file, what] : files) {
        if (IsSameFile(*options.accountFile, file))
            return "--report のファイルが" + std::string(what) + "と同じです: " + options.accountFile->string();
    }
    return {};
}

ContactPassOutcome RunContactPassFromRunner(const RunnerOptions& options, const ProgramFiles& files,
                                            const std::string& input, std::ostream& err)
{
    // The hosts and the history file come from the ini file and the options, and they go with the
    // input and the age limit into the job.
    const ServiceHosts hosts = LoadServiceHosts(files.iniFile);
    const std::filesystem::path historyFile = RunHistoryFile(options, files.iniFile, files.paths.historyFile);
    const ContactPassJob job = MakeContactPassJob(input, hosts, historyFile, ContactsMaxAgeDays(options));
    RunnerContactProgress progress(err, options.progress);
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    ContactPassOutcome outcome;
    // The pass runs on its own thread, so that this thread stays free to take stop signals.
    // outcome is written only there and read after the join.
    std::thread pass([&] {
        outcome = RunContactPass(job, progress, stop);
        done.store(true);
    });
    // Waits until the pass reports done; the second callback sets the stop flag that the pass
    // watches.
    WaitTakingStopSignals([&] { return done.load(); }, [&] { stop.store(true); });
    pass.join();
    return outcome;
}

int RunContactsCommand(const RunnerOptions& options, const std::filesystem::path& givenInput, const ProgramFiles& files,
                       std::ostream& err)
{
    const std::string input = options.contactsInput.string();
    // The clash is checked before anything runs, so a bad --report leaves every file untouched.
    if (const std::string clash = ContactFileClash(options, input); !clash.empty()) {
        err << "引数の誤り: " << clash << '\n';
        return kExitConfigError;
    }
    const ContactPassOutcome outcome = RunContactPassFromRunner(options, files, input, err);
    int exitCode = ContactExitCode(outcome.result);
    if (!outcome.message.empty())
        err << outcome.message << '\n';
    // In JSON mode the account goes only into the report, keeping stderr to one JSON object per
    // line.
    if (options.progress != ProgressMode::Json)
        err << ContactAccountText(outcome.account) << std::flush;
    // The report names the files as the command line did.
    ContactAccount reported = outcome.account;
    // The output path is derived again from the given input, and only when the pass produced an
    // output.
    reported.input = givenInput.string();
    if (!reported.output.empty())
        reported.output = ContactOutputPath(reported.input);
    if (options.accountFile
        && ReplaceFileAtomically(*options.accountFile, "{\"contacts\":" + ContactAccountJson(reported) + "}\n") != 0) {
        err << "実行の記録を書き込めませんでした: " << options.accountFile->string() << '\n';
        exitCode = kExitOutputError;
    }
    // In JSON mode the final event carries the exit code, including one changed by a failed report
    // write.
    if (options.progress == ProgressMode::Json)
        err << "{\"event\":\"end\",\"exit_code\":" << exitCode << "}\n" << std::flush;
    return exitCode;
}

} // namespace lumio
