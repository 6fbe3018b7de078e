#include "cli/runner.h"

#include "cli/commandlinejob.h"
#include "cli/consolewindow.h"
#include "cli/contactcommand.h"
#include "cli/dryrun.h"
#include "cli/helptext.h"
#include "cli/normaloptions.h"
#include "cli/programfiles.h"
#include "cli/runhooks.h"
#include "cli/runnercommands.h"
#include "cli/runnerconfig.h"
#include "cli/runneroptions.h"
#include "cli/runpaths.h"
#include "cli/stopsignals.h"
#include "common/apppaths.h"
#include "common/servicehosts.h"
#include "engine/files/fileownership.h"
#include "engine/job/arealist.h"
#include "engine/job/runoptionscheck.h"
#include "engine/output/contactoutput.h"
#include "engine/run/enginesetup.h"
#include "engine/run/harvestworker.h"
#include "engine/towns/towndata.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <memory>

#include <unistd.h>

namespace lumio {

namespace {

// Runs the worker and turns SIGINT / SIGTERM into its stop request until it has ended.
void RunUntilDone(HarvestWorker& worker, ConsoleWindow& window)
{
    worker.Start();
    WaitTakingStopSignals([&] { return window.Done(); },
                          [&] {
                              worker.Terminate();
                              window.Notice(ProgressEvent::Stop,
                                            "中断要求を受け付けました。取得中の店舗を書き込んで終了します。");
                          });
    worker.Join();
}

// The job from the one source the command line names. A continued run is the journal's
// job as it stands (the options it was started with, not today's, and its area lines):
// no reference database is opened for it.
HarvestJob JobOf(const RunnerOptions& options, const ProgramFiles& files, std::unique_ptr<RefDatabase>& database)
{
    const std::filesystem::path outputFile = std::filesystem::absolute(options.outputFile);
    HarvestJob job;
    if (options.resume) {
        job = ResumedJob(outputFile);
    } else {
        database = RefDatabase::Open(files.databaseFile);
        job = options.SelectionOnCommandLine() ? CommandLineJob(options, *database, outputFile)
                                               : LoadSavedJob(files.iniFile, *database, outputFile);
        ApplyRunOptions(options, job);
    }
    return job;
}

// The runner's words for the town data's problem (RunOptionsProblem): the flags that need it.
std::string TownDataRefusal(const std::string& problem)
{
    return "設定エラー: " + problem + "（--towns と --postal-local にはこのデータが必要です）";
}

// The account as the --report file names it: the output as it was given (made absolute),
// and the contact pass's files after it, as they always were; the text names them normalised.
RunOutcome AccountAsGiven(RunOutcome outcome, const std::filesystem::path& givenOutput)
{
    outcome.account.output = std::filesystem::absolute(givenOutput).string();
    if (outcome.account.contacts && !outcome.account.contacts->output.empty()) {
        outcome.account.contacts->input = outcome.account.output;
        outcome.account.contacts->output = ContactOutputPath(outcome.account.output);
    }
    return outcome;
}

// `options` name their files normalised; `givenOutput` is the output as it was given.
int Harvest(const RunnerOptions& options, const std::filesystem::path& givenOutput, const ProgramFiles& files,
            std::ostream& out, std::ostream& err, const ConsoleInfo& console)
{
    const auto refuse = [&](int exitCode, const std::string& message) {
        ShowRefusal(err, options.progress, exitCode, message);
        return exitCode;
    };
    const std::filesystem::path historyFile = RunHistoryFile(options, files.iniFile, files.paths.historyFile);
    if (const std::string clash = RunFileClash(options, files.iniFile, historyFile); !clash.empty())
        return refuse(kExitConfigError, "引数の誤り: " + clash);
    const bool contacts = !options.dryRun && ContactsAfterHarvest(options, files);
    if (const std::string clash =
            contacts ? ContactFileClash(options, std::filesystem::absolute(options.outputFile)) : std::string();
        !clash.empty())
        return refuse(kExitConfigError, "引数の誤り: " + clash);
    const ServiceHosts hosts = LoadServiceHosts(files.iniFile);
    const std::string missingKey = MissingServiceKey(hosts);
    if (!missingKey.empty() && !options.dryRun)
        return refuse(kExitConfigError,
                      "設定エラー: " + files.iniFile.string() + " の [Service] に " + missingKey + " がありません。");
    std::unique_ptr<RefDatabase> database;
    HarvestJob job;
    try {
        job = JobOf(options, files, database);
        job.historyFile = historyFile;
        job.reportPage = !options.noReportPage;
        job.townsFile = files.paths.townsFile;
        // The town data the options need, before any file is touched or a request made.
        if (const std::string problem = RunOptionsProblem(JobOptions(job), job.townsFile); !problem.empty())
            return refuse(kExitConfigError, TownDataRefusal(problem));
        if (options.dryRun) {
            // The town search's most searches of each pair come from the data.
            const std::unique_ptr<TownData> towns =
                job.townSearch ? std::make_unique<TownData>(job.townsFile) : std::unique_ptr<TownData>();
            PrintDryRun(job, job.resume ? job.resume->areaLines : BuildAreaLines(job.area, *database), towns.get(), out,
                        err);
            if (ContactsAfterHarvest(options, files))
                err << ContactPassInForce(job.outputPath, !historyFile.empty(), ContactsMaxAgeDays(options)) << '\n';
            return kExitRowsWritten;
        }
    } catch (const RefDbError& error) {
        return refuse(kExitConfigError, DatabaseProblem(files, error));
    } catch (const RunnerConfigError& error) {
        return refuse(kExitConfigError, std::string("設定エラー: ") + error.what());
    } catch (const TownDataError& error) { // the file changed since it was checked
        return refuse(kExitConfigError, TownDataRefusal(error.what()));
    }
    // Before the engine makes or cuts any file, and before the first request: a file beside
    // the output that this program did not write for it is left alone, and so is the run.
    if (const std::string refusal =
            BesideFilesRefusal(FilesBesideHarvest(job, contacts), job.outputPath, job.historyFile);
        !refusal.empty())
        return refuse(kExitConfigError, refusal);
    if (const std::string problem = UnwritableRunPath(options, historyFile); !problem.empty())
        return refuse(kExitOutputError, problem);

    // A new run's area lines, from the database this thread opened; a continued run has
    // them from its journal.
    PutAreaLines(job, [&database]() -> RefDatabase& {
        if (!database)
            throw RefDbError("参照データベースを開いていません。");
        return *database;
    });
    const std::unique_ptr<ProgressDisplay> display = MakeProgressDisplay(options.progress, console, err);
    ConsoleWindow window(*display);
    const auto started = std::chrono::steady_clock::now();
    {
        HarvestWorker worker(std::move(job), window, RunEngineDeps(hosts, ScratchFile(files.paths, ::getpid())));
        RunUntilDone(worker, window);
    }
    RunOutcome outcome = window.Outcome();
    int exitCode = ExitCodeFor(outcome);
    // The contact pass follows only a file that is whole.
    if (contacts && outcome.account.complete) {
        const ContactPassOutcome pass = RunContactPassFromRunner(options, files, outcome.account.output, err);
        outcome.account.contacts = pass.account;
        if (!pass.message.empty())
            window.Notice(ProgressEvent::Warning, pass.message);
        if (pass.result != ContactPassResult::Written && exitCode <= kExitNothingFound)
            exitCode = ContactExitCode(pass.result);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    // Before the last lines, so that they (the JSON "end" too) carry the exit code.
    if (const std::string problem = WriteAccountFile(options, AccountAsGiven(outcome, givenOutput)); !problem.empty()) {
        window.Notice(ProgressEvent::Warning, problem);
        exitCode = kExitOutputError;
    }
    window.Finish(elapsed.count(), exitCode);
    PrintAccount(options, outcome, err);
    return exitCode;
}

} // namespace

int ExitCodeFor(const RunOutcome& outcome)
{
    switch (outcome.failure) {
    case RunFailure::OutputNotCreatable:
    case RunFailure::OutputWriteFailed:
    case RunFailure::ScratchNotWritable:
        return kExitOutputError;
    case RunFailure::AreaQueryFailed:
    case RunFailure::OutputInUse:
    case RunFailure::OutputLockFailed:
    case RunFailure::ResumeRefused:
    case RunFailure::TownDataMissing:
        return kExitConfigError;
    case RunFailure::None:
        break;
    }
    if (outcome.stopped)
        return kExitStopped;
    return ResultCode(outcome.result);
}

int RunHarvest(const std::vector<std::string>& args, const std::filesystem::path& programDir, std::ostream& out,
               std::ostream& err, const ConsoleInfo& console)
{
    RunnerOptions given;
    try {
        given = ParseRunnerOptions(args);
    } catch (const RunnerUsageError& error) {
        ShowRefusal(err, ProgressModeGiven(args), kExitConfigError,
                    std::string("引数の誤り: ") + error.what() + " 詳しくは --help を参照してください。");
        return kExitConfigError;
    }
    // Every message and the text account name the files normalised.
    const RunnerOptions options = WithNormalPaths(given);
    const ProgramFiles files = FilesOf(options, programDir);
    switch (options.command) {
    case RunnerCommand::Help:
        out << RunnerHelpText();
        return kExitRowsWritten;
    case RunnerCommand::Version:
        out << RunnerVersionText() << '\n';
        return kExitRowsWritten;
    case RunnerCommand::ListPrefectures:
    case RunnerCommand::ListCities:
    case RunnerCommand::ListCategories:
        return RunListCommand(options, files, out, err);
    case RunnerCommand::Merge:
        return RunMergeCommand(options, files, err);
    case RunnerCommand::Contacts:
        return RunContactsCommand(options, given.contactsInput, files, err);
    case RunnerCommand::Harvest:
        break;
    }
    return Harvest(options, given.outputFile, files, out, err, console);
}

} // namespace lumio
