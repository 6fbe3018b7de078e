/*
 * Gathers the program's paths for `programDir`, takes the --settings file made absolute or else
 * the program's own settings file, and words a database load failure naming the database path.
 */
#include "cli/programfiles.h"

namespace lumio {

ProgramFiles FilesOf(const RunnerOptions& options, const std::filesystem::path& programDir)
{
    ProgramFiles files;
    files.paths = AppPathsFor(programDir);
    files.iniFile = options.settingsFile ? std::filesystem::absolute(*options.settingsFile) : files.paths.settingsFile;
    files.databaseFile = files.paths.databaseFile;
    return files;
}

std::string DatabaseProblem(const ProgramFiles& files, const RefDbError& error)
{
    return "設定エラー: データベース " + files.databaseFile.string() + " を読み込めません: " + error.what();
}

} // namespace lumio
