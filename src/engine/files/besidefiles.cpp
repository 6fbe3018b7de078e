#include "engine/files/besidefiles.h"

#include "common/codepage.h"
#include "engine/output/contactoutput.h"
#include "engine/output/csvwriter.h"

#include <algorithm>
#include <array>

namespace lumio {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The 22 columns' header line and after it `names` (UTF-8), without the line end.
std::string HeaderWithColumns(std::initializer_list<const char*> names)
{
    std::string line(CsvHeaderLine());
    for (const char* name : names)
        line += "," + CsvField(Utf8ToCp932(name));
    return line;
}

// The header line of a difference file as this version writes it, without the line end.
std::string CurrentHeader(BesideKind kind)
{
    switch (kind) {
    case BesideKind::Added:
        return HeaderWithColumns({});
    case BesideKind::Changed:
        return HeaderWithColumns({"変更項目", "前回の取得日", "変更内容"});
    case BesideKind::NotListed:
        return HeaderWithColumns({"最終確認日"});
    default:
        return {};
    }
}

// The header lines a file of `kind` has had: the one written now first.
std::vector<std::string> HeaderLines(BesideKind kind)
{
    switch (kind) {
    case BesideKind::Added:
    case BesideKind::NotListed:
        return {CurrentHeader(kind)};
    case BesideKind::Changed:
        // Before 「変更内容」 was added, the file ended with 「前回の取得日」.
        return {CurrentHeader(kind), HeaderWithColumns({"変更項目", "前回の取得日"})};
    case BesideKind::Contacts:
        return {ContactCsvHeaderLine()};
    case BesideKind::ReportPage:
        break;
    }
    return {};
}

} // namespace

std::string DifferenceFileHeader(BesideKind kind)
{
    return CurrentHeader(kind).append(kLineEnd);
}

std::string_view ReportPageHead()
{
    // Nothing may be fetched or run, even if markup ever slipped through the escaping.
    return "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
}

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
