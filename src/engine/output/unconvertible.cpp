#include "engine/output/unconvertible.h"

#include "common/codepage.h"
#include "engine/output/csvwriter.h"

#include <vector>

namespace lumio {

namespace {

bool IsLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

} // namespace

int CountUnconvertibleMarks(std::string_view cp932)
{
    int marks = 0;
    for (std::size_t at = 0; at < cp932.size();) {
        const auto byte = static_cast<unsigned char>(cp932[at]);
        const std::size_t length = IsLeadByte(byte) && at + 1 < cp932.size() ? 2 : 1;
        if (cp932.substr(at, length) == kUnconvertibleMark)
            ++marks;
        at += length;
    }
    return marks;
}

std::string ColumnNameUtf8(std::size_t column)
{
    // The header is every name in double quotes, joined by ",".
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        const std::string_view header = CsvHeaderLine();
        for (std::size_t start = 1; start < header.size();) {
            const std::size_t end = header.find("\",\"", start);
            const std::size_t stop = end == std::string_view::npos ? header.size() - 1 : end;
            list.push_back(ToUTF8(header.substr(start, stop - start)));
            start = stop + 3;
        }
        return list;
    }();
    return column < names.size() ? names[column] : std::string();
}

} // namespace lumio
