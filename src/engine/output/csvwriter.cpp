#include "engine/output/csvwriter.h"

#include "engine/output/formulaguard.h"

namespace lumio {

namespace {

// "店舗名","カテゴリ1",…,"ページURL" in code page 932.
// The code page 932 bytes stay in the pieces they are written in.
// clang-format off
constexpr std::string_view kHeader =
    "\"\x93X\x95\xDC\x96\xBC\",\"\x83J\x83" "e\x83S\x83\x8A" "1\",\"\x83J\x83" "e\x83S\x83\x8A"
    "2\",\"\x93X\x95\xDC\x8F\xD0\x89\xEE\",\"\x97X\x95\xD6\x94\xD4\x8D\x86\",\"\x8FZ\x8F\x8A\",\"\x83"
    "A\x83N\x83Z\x83X\",\"\x93" "d\x98" "b\x94\xD4\x8D\x86\",\"\x83z\x81[\x83\x80\x83y\x81[\x83W\","
    "\"instagram\",\"Facebook\",\"\x89" "c\x8B\xC6\x8E\x9E\x8A\xD4\",\"\x92\xE8\x8Bx\x93\xFA\",\"\x83"
    "\x89\x83\x93\x83`\x97\\\x8EZ\",\"\x83" "f\x83" "B\x83i\x81[\x97\\\x8EZ\",\"PayPay\x8Ex\x95\xA5\x82"
    "\xA2\",\"\x82\xBB\x82\xCC\x91\xBC\x82\xCC\x8F\xEE\x95\xF1\",\"\x8C\xFB\x83R\x83~\x90\x94\",\"\x95"
    "]\x89\xBF\x90\x94\",\"\x88\xDC\x93x\x81i\x90\xA2\x8A" "E\x91\xAA\x92n\x8Cn\x81j\",\"\x8Co\x93x\x81"
    "i\x90\xA2\x8A" "E\x91\xAA\x92n\x8Cn\x81j\",\"\x83y\x81[\x83WURL\"";
// clang-format on

// Lines end in CR LF on every platform: the file is written in binary mode.
constexpr std::string_view kLineEnd = "\r\n";

} // namespace

std::string_view CsvHeaderLine()
{
    return kHeader;
}

std::string CsvField(std::string_view value)
{
    std::string field = "\"";
    // The guard's apostrophe goes inside the quotes; doubling quotes never changes the
    // first character, so the order of the two makes no difference.
    if (NeedsFormulaGuard(value))
        field += '\'';
    // A double quote is ASCII and never a trail byte of code page 932, so a byte test is exact.
    for (char c : value) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + '"';
}

std::string FormatCsvFields(std::span<const std::string> fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvField(fields[i]);
    }
    return line;
}

std::string FormatCsvRow(const PlaceRow& row)
{
    return FormatCsvFields(row);
}

bool CsvWriter::WriteHeader()
{
    return WriteLine(kHeader);
}

bool CsvWriter::WriteRow(const PlaceRow& row)
{
    return WriteLine(FormatCsvRow(row));
}

bool CsvWriter::WriteLine(std::string_view line)
{
    if (!out_.good())
        return false;
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.write(kLineEnd.data(), static_cast<std::streamsize>(kLineEnd.size()));
    // Each line goes to disk at once, so a run that is killed keeps its rows and a full
    // disk shows at the row that did not fit.
    out_.flush();
    return out_.good();
}

} // namespace lumio
