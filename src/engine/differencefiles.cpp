#include "differencefiles.h"

#include "common/atomicfile.h"
#include "common/codepage.h"
#include "common/scratchfiles.h"
#include "csvwriter.h"
#include "unconvertible.h"

#include <sys/stat.h>

namespace lumio {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// One more field (code page 932) after the 22 columns.
std::string ExtraField(const std::string& utf8)
{
    return "," + CsvField(UTF8ToAnsi(utf8));
}

std::string Header(std::initializer_list<const char*> extra)
{
    std::string line(CsvHeaderLine());
    for (const char* name : extra)
        line += ExtraField(name);
    return line.append(kLineEnd);
}

std::string ChangedColumnNames(const std::vector<std::size_t>& columns)
{
    std::string names;
    for (std::size_t column : columns) {
        if (!names.empty())
            names += "、";
        names += ColumnNameUtf8(column);
    }
    return names;
}

std::filesystem::path Beside(const std::filesystem::path& output, const char* suffix)
{
    std::filesystem::path name = output.stem();
    name += suffix;
    return output.parent_path() / name;
}

void Write(const std::filesystem::path& file, const std::string& text)
{
    struct stat existing {};
    const bool exists = ::stat(file.c_str(), &existing) == 0;
    if (const int error = ReplaceFileAtomically(file, text, exists ? std::optional(existing) : std::nullopt))
        throw HistoryError("差分ファイルを書き込めません（" + ErrorText(error) + "）: " + file.string());
}

} // namespace

DifferenceFilePaths DifferenceFilesOf(const std::filesystem::path& output)
{
    return {Beside(output, "_新規.csv"), Beside(output, "_変更.csv"), Beside(output, "_未掲載.csv")};
}

std::string AddedFileText(const std::vector<PlaceRow>& added)
{
    std::string text = Header({});
    for (const PlaceRow& row : added)
        text.append(FormatCsvRow(row)).append(kLineEnd);
    return text;
}

std::string ChangedFileText(const std::vector<ChangedPlace>& changed)
{
    std::string text = Header({"変更項目", "前回の取得日"});
    for (const ChangedPlace& place : changed)
        text.append(FormatCsvRow(place.row))
            .append(ExtraField(ChangedColumnNames(place.columns)))
            .append(ExtraField(place.previousDate))
            .append(kLineEnd);
    return text;
}

std::string NotListedFileText(const std::vector<NotListedPlace>& notListed)
{
    std::string text = Header({"最終確認日"});
    for (const NotListedPlace& place : notListed)
        text.append(FormatCsvRow(place.row)).append(ExtraField(place.lastSeenDate)).append(kLineEnd);
    return text;
}

std::vector<std::filesystem::path> WriteDifferenceFiles(const std::filesystem::path& output,
                                                        const HistoryDifferences& differences, bool withChanged)
{
    const DifferenceFilePaths paths = DifferenceFilesOf(output);
    std::vector<std::filesystem::path> written;
    Write(paths.added, AddedFileText(differences.added));
    written.push_back(paths.added);
    if (withChanged) {
        Write(paths.changed, ChangedFileText(differences.changed));
        written.push_back(paths.changed);
    } else {
        std::error_code ignored;
        std::filesystem::remove(paths.changed, ignored);
    }
    Write(paths.notListed, NotListedFileText(differences.notListed));
    written.push_back(paths.notListed);
    return written;
}

void RemoveDifferenceFiles(const std::filesystem::path& output)
{
    const DifferenceFilePaths paths = DifferenceFilesOf(output);
    std::error_code ignored;
    for (const std::filesystem::path& file : {paths.added, paths.changed, paths.notListed})
        std::filesystem::remove(file, ignored);
}

} // namespace lumio
