#include "cli/runpaths.h"

#include "common/apppaths.h"
#include "engine/history/differencefiles.h"
#include "engine/report/reportpage.h"
#include "engine/run/runfileclash.h"

#include <unistd.h>

#include <system_error>
#include <vector>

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

// The files a run replaces whole beside its output: the report page and, with a history,
// the difference files; each with what it is called in a message.
std::vector<std::pair<std::filesystem::path, std::string>> FilesBesideOutput(const RunnerOptions& options,
                                                                             const std::filesystem::path& historyFile)
{
    const std::filesystem::path output = std::filesystem::absolute(options.outputFile);
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    if (!options.noReportPage)
        files.emplace_back(ReportPagePathFor(output), "レポート");
    if (!historyFile.empty()) {
        const DifferenceFilePaths differences = DifferenceFilesOf(output);
        for (const std::filesystem::path& file : {differences.added, differences.changed, differences.notListed})
            files.emplace_back(file, "差分ファイル");
    }
    return files;
}

} // namespace

std::string RunFileClash(const RunnerOptions& options, const std::filesystem::path& settingsFile,
                         const std::filesystem::path& historyFile)
{
    return RunFileClash(
        RunFileSet{options.outputFile, settingsFile, historyFile, options.accountFile, !options.noReportPage});
}

std::string UnwritableRunPath(const RunnerOptions& options, const std::filesystem::path& historyFile)
{
    if (const std::string problem = WriteProblem(options.outputFile); !problem.empty())
        return "出力ファイルに書き込めません（" + problem + "）: " + options.outputFile.string();
    if (options.accountFile) {
        if (const std::string problem = ReplaceProblem(*options.accountFile); !problem.empty())
            return "実行の記録（--report）を書き込めません（" + problem + "）: " + options.accountFile->string();
    }
    if (!historyFile.empty()) {
        // The history keeps files of its own beside it while it is open: its folder must take them.
        std::string problem = WriteProblem(historyFile);
        if (problem.empty())
            problem = FolderProblem(FolderOf(historyFile));
        if (!problem.empty())
            return "履歴ファイルに書き込めません（" + problem + "）: " + historyFile.string();
    }
    for (const auto& [file, what] : FilesBesideOutput(options, historyFile)) {
        if (const std::string problem = ReplaceProblem(file); !problem.empty())
            return what + "を書き込めません（" + problem + "）: " + file.string();
    }
    return {};
}

} // namespace lumio
