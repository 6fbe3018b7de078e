#include "engine/history/differencefiles.h"

#include "common/codepage.h"
#include "common/scratchfiles.h"
#include "engine/files/besidefiles.h"
#include "engine/files/fileownership.h"
#include "engine/history/changedescription.h"
#include "engine/output/csvwriter.h"
#include "engine/output/unconvertible.h"

namespace lumio {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// The place of 「変更」 among DifferenceFilesBeside.
constexpr std::size_t kChangedFile = 1;

// One more field (code page 932) after the 22 columns.
std::string ExtraField(const std::string& utf8)
{
    return "," + CsvField(Utf8ToCp932(utf8));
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

} // namespace

std::string AddedFileText(const std::vector<PlaceRow>& added)
{
    std::string text = DifferenceFileHeader(BesideKind::Added);
    for (const PlaceRow& row : added)
        text.append(FormatCsvRow(row)).append(kLineEnd);
    return text;
}

std::string ChangedFileText(const std::vector<ChangedPlace>& changed)
{
    std::string text = DifferenceFileHeader(BesideKind::Changed);
    for (const ChangedPlace& place : changed)
        text.append(FormatCsvRow(place.row))
            .append(ExtraField(ChangedColumnNames(place.columns)))
            .append(ExtraField(place.previousDate))
            .append(",")
            .append(CsvField(ChangeDescription(place)))
            .append(kLineEnd);
    return text;
}

std::string NotListedFileText(const std::vector<NotListedPlace>& notListed)
{
    std::string text = DifferenceFileHeader(BesideKind::NotListed);
    for (const NotListedPlace& place : notListed)
        text.append(FormatCsvRow(place.row)).append(ExtraField(place.lastSeenDate)).append(kLineEnd);
    return text;
}

std::vector<std::filesystem::path> WriteDifferenceFiles(const std::filesystem::path& output,
                                                        const HistoryDifferences& differences, bool withChanged,
                                                        const std::filesystem::path& historyFile)
{
    const std::vector<BesideFile> files = DifferenceFilesBeside(output);
    const std::string texts[] = {AddedFileText(differences.added),
                                 withChanged ? ChangedFileText(differences.changed) : std::string(),
                                 NotListedFileText(differences.notListed)};
    std::vector<std::filesystem::path> written;
    std::string problem;
    for (std::size_t k = 0; k < files.size(); ++k) {
        // Only a file this program wrote for the output is replaced or removed; a user's
        // file of that name stays as it is.
        if (k == kChangedFile && !withChanged) {
            RemoveOwnFile(files[k], output, historyFile);
            continue;
        }
        if (std::string why = ReplaceOwnFile(files[k], output, texts[k], historyFile, "差分ファイル"); !why.empty()) {
            if (problem.empty())
                problem = std::move(why);
            continue;
        }
        written.push_back(files[k].path);
    }
    if (!problem.empty())
        throw HistoryError(problem);
    return written;
}

void RemoveDifferenceFiles(const std::filesystem::path& output, const std::filesystem::path& historyFile)
{
    for (const BesideFile& file : DifferenceFilesBeside(output))
        RemoveOwnFile(file, output, historyFile);
}

} // namespace lumio
