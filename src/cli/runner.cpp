#include "runner.h"

#include "consolewindow.h"
#include "engine/tmythread.h"
#include "runnerconfig.h"
#include "common/apppaths.h"
#include "common/servicehosts.h"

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
void RunUntilDone(TMyThread& worker, const ConsoleWindow& window, std::ostream& err)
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
                err << "中断要求を受け付けました。取得中の店舗を書き込んで終了します。\n" << std::flush;
                stopAnnounced = true;
            }
        }
    }
    worker.Join();
}

void ReportEnd(const RunOutcome& outcome, double seconds, std::ostream& err)
{
    if (!outcome.failureMessage.empty())
        err << outcome.failureMessage << '\n';
    if (outcome.iFound == 9)
        err << "サイトへのアクセスができませんでした。しばらく時間を置いてから再度実行してください。\n";
    err << "書き込んだ行数: " << outcome.rowsWritten << "  経過時間: " << static_cast<long long>(seconds)
        << " 秒" << (outcome.stopped ? "  (中断)" : "") << '\n'
        << std::flush;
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

std::string RunnerHelpText()
{
    return "使い方: lumiomap-harvest 出力ファイル.csv\n"
           "\n"
           "lumiomap の画面で最後に保存した選択（設定ファイル lmp.ini の [Config]: Area, SelArea,\n"
           "Category, Sort, Option1）で情報を取得し、画面から実行したときと同じ CSV\n"
           "（コードページ 932、CR LF）を出力ファイルに書き込みます。SelArea が空のときは\n"
           "一覧のすべての地域、Category はチェックされた小分類だけが対象です。\n"
           "接続先は lmp.ini の [Service]（WebHost, PlaceHost, LocalSearchHost,\n"
           "PostalHost）、参照データは実行ファイルのフォルダの db/lmp_data.db です。\n"
           "lmp.ini は、実行ファイルのフォルダの db/ に書き込めるときはその中に、書き込めない\n"
           "とき（インストールした場合）は $XDG_CONFIG_HOME/lumiomap/（既定は\n"
           "~/.config/lumiomap/）にあります。\n"
           "\n"
           "進行状況は標準エラー出力に UTF-8 で表示します（処理済み/全体の組み合わせ数と\n"
           "画面と同じ状況表示、最後に書き込んだ行数と経過時間）。\n"
           "SIGINT（Ctrl+C）または SIGTERM で中断します。取得中の店舗を書き込み、それまでの\n"
           "行を残して終了します。\n"
           "\n"
           "終了コード:\n"
           "  0  1 行以上書き込んだ\n"
           "  1  該当する情報が見つからなかった\n"
           "  2  中断した\n"
           "  3  設定エラー（データベースがない、何も選択されていない、接続先がない、引数の誤り）\n"
           "  4  出力ファイルに書き込めない\n"
           "  9  サイトへアクセスできなかった\n"
           "\n"
           "  --help  この説明を表示します\n";
}

int RunHarvest(const std::vector<std::string>& args, const std::filesystem::path& programDir,
               std::ostream& out, std::ostream& err)
{
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << RunnerHelpText();
        return kExitRowsWritten;
    }
    if (args.size() != 1 || args[0].empty() || args[0].front() == '-') {
        err << "引数の誤り: 出力ファイルを 1 つ指定してください。詳しくは --help を参照してください。\n";
        return kExitConfigError;
    }
    const std::filesystem::path outputFile = std::filesystem::absolute(args[0]);
    const AppPaths paths = AppPathsFor(programDir);
    const std::filesystem::path& iniFile = paths.settingsFile;
    const std::filesystem::path& databaseFile = paths.databaseFile;

    const ServiceHosts hosts = LoadServiceHosts(iniFile);
    const std::string missingKey = MissingServiceKey(hosts);
    if (!missingKey.empty()) {
        err << "設定エラー: " << iniFile.string() << " の [Service] に " << missingKey << " がありません。\n";
        return kExitConfigError;
    }
    std::unique_ptr<RefDatabase> database;
    HarvestJob job;
    try {
        database = RefDatabase::Open(databaseFile);
        job = LoadSavedJob(iniFile, *database, outputFile);
    } catch (const RefDbError& error) {
        err << "設定エラー: データベース " << databaseFile.string() << " を読み込めません: " << error.what() << '\n';
        return kExitConfigError;
    } catch (const RunnerConfigError& error) {
        err << "設定エラー: " << error.what() << '\n';
        return kExitConfigError;
    }

    ConsoleWindow window(*database, err);
    const auto started = std::chrono::steady_clock::now();
    {
        TMyThread worker(std::move(job), window, ProductionEngineDeps(OriginsOf(hosts), ScratchFile(paths, getpid())));
        RunUntilDone(worker, window, err);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    ReportEnd(window.Outcome(), elapsed.count(), err);
    return ExitCodeFor(window.Outcome());
}

} // namespace lumio
