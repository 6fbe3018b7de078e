// The runner's commands other than a harvest: --merge and the listings.
#include "cli/runnercommands.h"

#include "cli/listings.h"
#include "cli/partmerge.h"
#include "cli/progressdisplay.h"
#include "cli/runner.h"
#include "cli/runnerconfig.h"
#include "engine/account/coverageaccount.h"
#include "engine/account/historyaccount.h"
#include "refdb/refdb.h"

namespace lumio {

int RunMergeCommand(const RunnerOptions& options, const ProgramFiles& files, std::ostream& err)
{
    const std::filesystem::path historyFile = RunHistoryFile(options, files.iniFile, files.paths.historyFile);
    try {
        const MergeResult merged = MergeParts(options.mergeParts, options.outputFile, options.uniqueRows, historyFile);
        err << "書き込んだ行数: " << merged.rows << '\n'
            << CoverageAccountText(merged.coverage) << HistoryAccountText(merged.history);
        return merged.rows > 0 || merged.listedKnownPlaces ? kExitRowsWritten : kExitNothingFound;
    } catch (const PartRefused& error) {
        err << "つなげられません: " << error.what() << '\n';
        return kExitConfigError;
    } catch (const MergeOutputRefused& error) {
        err << "つなげられません: " << error.what() << '\n';
        return kExitConfigError;
    } catch (const MergeOutputError& error) {
        err << error.what() << '\n';
        return kExitOutputError;
    }
}

int RunListCommand(const RunnerOptions& options, const ProgramFiles& files, std::ostream& out, std::ostream& err)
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
        ShowRefusal(err, options.progress, kExitConfigError, DatabaseProblem(files, error));
    } catch (const RunnerConfigError& error) {
        ShowRefusal(err, options.progress, kExitConfigError, std::string("設定エラー: ") + error.what());
    }
    return kExitConfigError;
}

} // namespace lumio
