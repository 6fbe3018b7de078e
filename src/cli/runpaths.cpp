#include "runpaths.h"

#include "common/apppaths.h"
#include "common/samefile.h"
#include "engine/runjournal.h"

#include <unistd.h>

#include <system_error>

namespace lumio {
namespace {

// Why a new file cannot be made in `folder`; empty when it can.
std::string FolderProblem(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::exists(folder, error))
        return "フォルダ " + folder.string() + " がありません";
    if (!std::filesystem::is_directory(folder, error))
        return folder.string() + " はフォルダではありません";
    if (!IsWritableFolder(folder))
        return "フォルダ " + folder.string() + " に書き込めません";
    return {};
}

std::filesystem::path FolderOf(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return (error ? file : absolute).parent_path();
}

// Why `file` cannot be written by replacing it whole (a new file renamed over it).
std::string ReplaceProblem(const std::filesystem::path& file)
{
    std::error_code error;
    if (std::filesystem::is_directory(file, error))
        return "フォルダです";
    return FolderProblem(FolderOf(file));
}

// Why `file` cannot be written in place, or made when it is not there yet.
std::string WriteProblem(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return FolderProblem(FolderOf(file));
    if (std::filesystem::is_directory(file, error))
        return "フォルダです";
    if (::access(file.c_str(), W_OK) != 0)
        return "書き込みが許可されていません";
    return {};
}

} // namespace

std::string ReportClash(const RunnerOptions& options, const std::filesystem::path& settingsFile)
{
    if (!options.reportFile)
        return {};
    const std::pair<std::filesystem::path, const char*> companions[] = {
        {options.outputFile, "出力ファイル"},
        {JournalPathFor(options.outputFile), "途中経過の記録"},
        {settingsFile, "設定ファイル"},
    };
    for (const auto& [file, what] : companions) {
        if (IsSameFile(*options.reportFile, file))
            return std::string("--report のファイルは") + what + "と同じです（書き込むと" + what
                 + "が失われます）: " + options.reportFile->string();
    }
    return {};
}

std::string UnwritableRunPath(const RunnerOptions& options)
{
    if (const std::string problem = WriteProblem(options.outputFile); !problem.empty())
        return "出力ファイルに書き込めません（" + problem + "）: " + options.outputFile.string();
    if (!options.reportFile)
        return {};
    if (const std::string problem = ReplaceProblem(*options.reportFile); !problem.empty())
        return "実行の記録（--report）を書き込めません（" + problem + "）: " + options.reportFile->string();
    return {};
}

} // namespace lumio
