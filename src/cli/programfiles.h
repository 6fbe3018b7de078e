// The files a runner command reads: the program's paths, the settings file the command
// line names and the reference database.
#pragma once

#include "cli/runneroptions.h"
#include "common/apppaths.h"
#include "refdb/refdb.h"

#include <filesystem>
#include <string>

namespace lumio {

struct ProgramFiles {
    AppPaths paths;
    std::filesystem::path iniFile;
    std::filesystem::path databaseFile;
};

// The paths of the program in `programDir`, with the settings file --settings names.
ProgramFiles FilesOf(const RunnerOptions& options, const std::filesystem::path& programDir);

// "設定エラー: データベース … を読み込めません: …"
std::string DatabaseProblem(const ProgramFiles& files, const RefDbError& error);

} // namespace lumio
