#include "partmerge.h"

#include "engine/csvreader.h"
#include "engine/csvwriter.h"
#include "engine/placerow.h"

#include <fstream>
#include <unordered_set>

namespace lumio {
namespace {

std::string HeaderRecord()
{
    return std::string(CsvHeaderLine()) + "\r\n";
}

// A scratch name beside `output`, so that the rename at the end stays on one file system.
std::filesystem::path ScratchBeside(const std::filesystem::path& output)
{
    std::filesystem::path scratch = output;
    scratch += ".merging";
    return scratch;
}

void CheckPart(const std::filesystem::path& part)
{
    if (std::filesystem::exists(JournalOf(part)))
        throw PartRefused("取得が終わっていない CSV です（" + JournalOf(part).string() + " があります）: " + part.string());
    std::ifstream in(part, std::ios::binary);
    if (!in)
        throw PartRefused("CSV ファイルを読めません: " + part.string());
    CsvReader reader(in);
    CsvRecord header;
    try {
        if (!reader.Next(header) || header.bytes != HeaderRecord())
            throw PartRefused("見出し行がこのプログラムの CSV と違います: " + part.string());
        CsvRecord row;
        while (reader.Next(row)) {
            if (row.fields.size() != kPlaceColumnCount)
                throw CsvFormatError("項目の数が " + std::to_string(kPlaceColumnCount) + " ではありません。");
        }
    } catch (const CsvFormatError& error) {
        throw PartRefused("CSV の形が崩れています: " + part.string() + " " + error.what());
    }
}

} // namespace

std::filesystem::path JournalOf(const std::filesystem::path& csvFile)
{
    std::filesystem::path journal = csvFile;
    journal += ".journal";
    return journal;
}

std::size_t MergeParts(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& output,
                       bool uniqueRows)
{
    for (const std::filesystem::path& part : parts)
        CheckPart(part);

    const std::filesystem::path scratch = ScratchBeside(output);
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    if (!out)
        throw MergeOutputError("出力ファイルを作成できませんでした: " + scratch.string());
    const std::string header = HeaderRecord();
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    std::unordered_set<std::string> placesWritten;
    std::size_t rows = 0;
    std::error_code error;
    for (const std::filesystem::path& part : parts) {
        std::ifstream in(part, std::ios::binary);
        CsvReader reader(in);
        CsvRecord record;
        try {
            reader.Next(record); // the header, checked above
            while (reader.Next(record)) {
                if (uniqueRows && !placesWritten.insert(record.fields[kColPageUrl]).second)
                    continue;
                out.write(record.bytes.data(), static_cast<std::streamsize>(record.bytes.size()));
                ++rows;
            }
        } catch (const CsvFormatError& formatError) {
            // The part changed after it was checked.
            std::filesystem::remove(scratch, error);
            throw PartRefused("CSV の形が崩れています: " + part.string() + " " + formatError.what());
        }
    }
    out.close();
    if (out)
        std::filesystem::rename(scratch, output, error);
    if (!out || error) {
        std::filesystem::remove(scratch, error);
        throw MergeOutputError("出力ファイルに書き込めませんでした: " + output.string());
    }
    return rows;
}

} // namespace lumio
