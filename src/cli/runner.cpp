#include "runner.h"

#include "commandlinejob.h"
#include "common/apppaths.h"
#include "common/servicehosts.h"
#include "consolewindow.h"
#include "dryrun.h"
#include "engine/resumejob.h"
#include "engine/tmythread.h"
#include "helptext.h"
#include "listings.h"
#include "partmerge.h"
#include "runhooks.h"
#include "runnerconfig.h"
#include "runneroptions.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <memory>

#include <unistd.h>

namespace lumio {

namespace {

// How often the stop signals are looked for while the worker runs.
constexpr long kSignalPollNanoseconds = 100'000'000;

sigset_t StopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// Runs the worker and turns SIGINT / SIGTERM into its stop request until it has ended.
void RunUntilDone(TMyThread& worker, ConsoleWindow& window)
{
    const sigset_t signals = StopSignals();
    worker.Start();
    bool stopAnnounced = false;
    while (!window.Done()) {
        const timespec timeout{0, kSignalPollNanoseconds};
        const int signal = sigtimedwait(&signals, nullptr, &timeout);
        if (signal > 0) {
            worker.Terminate();
            if (!stopAnnounced) {
                window.Notice(ProgressEvent::Stop, "中断要求を受け付けました。取得中の店舗を書き込んで終了します。");
                stopAnnounced = true;
            }
        }
    }
    worker.Join();
}

struct ProgramFiles {
    AppPaths paths;
    std::filesystem::path iniFile;
    std::filesystem::path databaseFile;
};

ProgramFiles FilesOf(const RunnerOptions& options, const std::filesystem::path& programDir)
{
    ProgramFiles files;
    files.paths = AppPathsFor(programDir);
    files.iniFile =
        options.settingsFile ? std::filesystem::absolute(*options.settingsFile) : files.paths.settingsFile;
    files.databaseFile = files.paths.databaseFile;
    return files;
}

// The job from the one source the command line names.
HarvestJob JobOf(const RunnerOptions& options, const ProgramFiles& files, RefDatabase& database)
{
    const std::filesystem::path outputFile = std::filesystem::absolute(options.outputFile);
    HarvestJob job;
    // A continued run is the journal's job as it stands: the options it was started
    // with, not today's.
    if (options.resume)
        return ResumedJob(options, database, outputFile);
    if (options.SelectionOnCommandLine())
        job = CommandLineJob(options, database, outputFile);
    else
        job = LoadSavedJob(files.iniFile, database, outputFile);
    ApplyRunOptions(options, job);
    return job;
}

int Harvest(const RunnerOptions& options, const ProgramFiles& files, std::ostream& out, std::ostream& err,
            const ConsoleInfo& console)
{
    const ServiceHosts hosts = LoadServiceHosts(files.iniFile);
    const std::string missingKey = MissingServiceKey(hosts);
    if (!missingKey.empty() && !options.dryRun) {
        err << "設定エラー: " << files.iniFile.string() << " の [Service] に " << missingKey << " がありません。\n";
        return kExitConfigError;
    }
    std::unique_ptr<RefDatabase> database;
    HarvestJob job;
    try {
        database = RefDatabase::Open(files.databaseFile);
        job = JobOf(options, files, *database);
        if (options.dryRun) {
            PrintDryRun(job, *database, out, err);
            return kExitRowsWritten;
        }
    } catch (const RefDbError& error) {
        err << "設定エラー: データベース " << files.databaseFile.string() << " を読み込めません: " << error.what()
            << '\n';
        return kExitConfigError;
    } catch (const RunnerConfigError& error) {
        err << "設定エラー: " << error.what() << '\n';
        return kExitConfigError;
    }

    const std::unique_ptr<ProgressDisplay> display = MakeProgressDisplay(options.progress, console, err);
    ConsoleWindow window(*database, *display);
    const auto started = std::chrono::steady_clock::now();
    {
        // Recorded for the window, which offers to continue an interrupted last run.
        RecordLastRun(files.iniFile, job.sSavePath);
        EngineDeps deps = ProductionEngineDeps(OriginsOf(hosts), ScratchFile(files.paths, ::getpid()));
        deps.outageBudgetSeconds = static_cast<long>(hosts.OutageMinutes) * 60;
        TMyThread worker(std::move(job), window, std::move(deps));
        RunUntilDone(worker, window);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    const int exitCode = ExitCodeFor(window.Outcome());
    window.Finish(elapsed.count(), exitCode);
    return AfterRun(options, window.Outcome(), exitCode, err);
}

int Merge(const RunnerOptions& options, std::ostream& err)
{
    try {
        const std::size_t rows = MergeParts(options.mergeParts, options.outputFile, options.uniqueRows);
        err << "書き込んだ行数: " << rows << '\n';
        return rows > 0 ? kExitRowsWritten : kExitNothingFound;
    } catch (const PartRefused& error) {
        err << "つなげられません: " << error.what() << '\n';
        return kExitConfigError;
    } catch (const MergeOutputError& error) {
        err << error.what() << '\n';
        return kExitOutputError;
    }
}

int List(const RunnerOptions& options, const ProgramFiles& files, std::ostream& out, std::ostream& err)
{
    try {
        const std::unique_ptr<RefDatabase> database = RefDatabase::Open(files.databaseFile);
        if (options.command == RunnerCommand::ListPrefectures)
            ListPrefectures(*database, out);
        else if (options.command == RunnerCommand::ListCities)
            ListCities(options.listedPrefecture, *database, out);
        else
            ListCategories(*database, out);
        out << std::flush;
        return kExitRowsWritten;
    } catch (const RefDbError& error) {
        err << "設定エラー: データベース " << files.databaseFile.string() << " を読み込めません: " << error.what()
            << '\n';
    } catch (const RunnerConfigError& error) {
        err << "設定エラー: " << error.what() << '\n';
    }
    return kExitConfigError;
}

} // namespace

int ExitCodeFor(const RunOutcome& outcome)
{
    switch (outcome.failure) {
    case RunFailure::OutputNotCreatable:
    case RunFailure::OutputWriteFailed:
        return kExitOutputError;
    case RunFailure::AreaQueryFailed:
    case RunFailure::OutputInUse:
    case RunFailure::ResumeRefused:
        return kExitConfigError;
    case RunFailure::None:
        break;
    }
    if (outcome.stopped)
        return kExitStopped;
    if (outcome.iFound == 9)
        return kExitServiceUnreachable;
    return outcome.iFound == 1 ? kExitRowsWritten : kExitNothingFound;
}

int RunHarvest(const std::vector<std::string>& args, const std::filesystem::path& programDir,
               std::ostream& out, std::ostream& err, const ConsoleInfo& console)
{
    RunnerOptions options;
    try {
        options = ParseRunnerOptions(args);
    } catch (const RunnerUsageError& error) {
        err << "引数の誤り: " << error.what() << " 詳しくは --help を参照してください。\n";
        return kExitConfigError;
    }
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
        return List(options, files, out, err);
    case RunnerCommand::Merge:
        return Merge(options, err);
    case RunnerCommand::Harvest:
        break;
    }
    return Harvest(options, files, out, err, console);
}

} // namespace lumio
