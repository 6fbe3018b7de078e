#include "besidefiles.h"

#include "common/codepage.h"
#include "contactoutput.h"
#include "csvwriter.h"
#include "differencefiles.h"
#include "reportpage.h"

#include <algorithm>
#include <array>

namespace lumio {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find(kLineEnd));
}

// The header lines a file of `kind` has had: the one written now first.
std::vector<std::string> HeaderLines(BesideKind kind)
{
    const auto withColumns = [](std::initializer_list<const char*> names) {
        std::string line(CsvHeaderLine());
        for (const char* name : names)
            line += "," + CsvField(UTF8ToAnsi(name));
        return line;
    };
    switch (kind) {
    case BesideKind::Added:
        return {FirstLine(AddedFileText({}))};
    case BesideKind::Changed:
        // Before 「変更内容」 was added, the file ended with 「前回の取得日」.
        return {FirstLine(ChangedFileText({})), withColumns({"変更項目", "前回の取得日"})};
    case BesideKind::NotListed:
        return {FirstLine(NotListedFileText({}))};
    case BesideKind::Contacts:
        return {ContactCsvHeaderLine()};
    case BesideKind::ReportPage:
        break;
    }
    return {};
}

// The report page's head up to its title, which no page of another program shares.
const std::string& ReportPageHead()
{
    static const std::string head = [] {
        const std::string page = ReportPageHtml(ReportInput{});
        const std::size_t title = page.find("<title>");
        return title == std::string::npos ? page.substr(0, page.find('\n')) : page.substr(0, title);
    }();
    return head;
}

} // namespace

std::vector<BesideFile> DifferenceFilesBeside(const std::filesystem::path& output)
{
    const DifferenceFilePaths paths = DifferenceFilesOf(output);
    return {{paths.added, BesideKind::Added},
            {paths.changed, BesideKind::Changed},
            {paths.notListed, BesideKind::NotListed}};
}

BesideFile ContactFileBeside(const std::filesystem::path& input)
{
    return {ContactOutputPath(input.string()), BesideKind::Contacts};
}

std::vector<BesideFile> FilesBesideHarvest(const HarvestJob& job, bool contactPassFollows)
{
    std::vector<BesideFile> files;
    if (job.reportPage)
        files.push_back({ReportPagePathFor(job.outputPath), BesideKind::ReportPage});
    if (!job.historyFile.empty() && job.shardCount <= 1) {
        for (BesideFile& file : DifferenceFilesBeside(job.outputPath))
            files.push_back(std::move(file));
    }
    if (contactPassFollows)
        files.push_back(ContactFileBeside(job.outputPath));
    return files;
}

std::size_t BeginningToCompare()
{
    std::size_t longest = ReportPageHead().size();
    for (BesideKind kind : {BesideKind::Added, BesideKind::Changed, BesideKind::NotListed, BesideKind::Contacts}) {
        for (const std::string& line : HeaderLines(kind))
            longest = std::max(longest, line.size() + kLineEnd.size());
    }
    return longest;
}

bool BeginsAsWritten(BesideKind kind, std::string_view start)
{
    if (kind == BesideKind::ReportPage)
        return start.starts_with(ReportPageHead());
    const std::vector<std::string> lines = HeaderLines(kind);
    return std::any_of(lines.begin(), lines.end(), [start](const std::string& line) {
        return start.size() >= line.size() + kLineEnd.size() && start.substr(0, line.size()) == line
            && start.substr(line.size(), kLineEnd.size()) == kLineEnd;
    });
}

} // namespace lumio
