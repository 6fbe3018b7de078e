/*
 * Lists the files a run touches, marks the ones it writes whole, and compares each of those with
 * every file listed before it through IsSameFile. The first match becomes a Japanese message that
 * names both files. RunStartRefusal runs this check first and only then checks the files beside
 * the output through BesideFilesRefusal.
 */
#include "engine/run/runfileclash.h"

#include "common/samefile.h"
#include "engine/files/fileownership.h"
#include "engine/history/differencefiles.h"
#include "engine/journal/runjournal.h"
#include "engine/report/reportpage.h"

#include <vector>

namespace lumio {
namespace {

// One file of the run, with the name it takes in a message.
struct RunFile {
    std::filesystem::path path;
    std::string name;
    bool written; // replaced or written by this run, so it must stand alone
};

// The files a run replaces whole beside its output, each with what it is called in a message.
void AddFilesBesideOutput(const RunFileSet& set, std::vector<RunFile>& files)
{
    // The report page and the difference files are found from the absolute output path.
    const std::filesystem::path output = std::filesystem::absolute(set.output);
    const auto add = [&files](const std::filesystem::path& file, const std::string& what) {
        files.push_back({file, what + "（" + file.filename().string() + "）", true});
    };
    if (set.reportPage)
        add(ReportPagePathFor(output), "レポート");
    if (!set.historyFile.empty()) {
        const DifferenceFilePaths differences = DifferenceFilesOf(output);
        // The three difference files are checked only when a history file is set.
        for (const std::filesystem::path& file : {differences.added, differences.changed, differences.notListed})
            add(file, "差分ファイル");
    }
}

} // namespace

RunFileSet RunFilesOf(const HarvestJob& job, const std::filesystem::path& settingsFile)
{
    return {job.outputPath, settingsFile, job.historyFile, std::nullopt, job.reportPage};
}

std::string RunFileClash(const RunFileSet& set)
{
    // The files a run reads or writes; each one written whole must be none of the others.
    std::vector<RunFile> files = {{set.output, "出力ファイル", false},
                                  {JournalPathFor(set.output), "途中経過の記録", false},
                                  {set.settingsFile, "設定ファイル", false}};
    if (set.accountFile)
        files.push_back({*set.accountFile, "--report のファイル", true});
    if (!set.historyFile.empty())
        files.push_back({set.historyFile, "履歴ファイル", true});
    AddFilesBesideOutput(set, files);
    // Entries 0 to 2 (output, journal, settings) are never tested as writers. Each later written
    // file is compared with every entry before it, so a clash is reported once, named after the
    // later file.
    for (std::size_t later = 3; later < files.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (!files[later].written || !IsSameFile(files[later].path, files[earlier].path))
                continue;
            const std::string& what = files[earlier].name;
            return files[later].name + "は" + what + "と同じです（書き込むと" + what
                 + "が失われます）: " + files[later].path.string();
        }
    }
    return {};
}

std::string RunStartRefusal(const HarvestJob& job, const std::filesystem::path& settingsFile, bool contactPassFollows)
{
    // A clash ends the check before the files beside the output are looked at.
    if (std::string clash = RunFileClash(RunFilesOf(job, settingsFile)); !clash.empty())
        return clash;
    return BesideFilesRefusal(FilesBesideHarvest(job, contactPassFollows), job.outputPath, job.historyFile);
}

} // namespace lumio
