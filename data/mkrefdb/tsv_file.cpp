/*
 * Reads a whole tab-separated file into memory: the first line is the header, and each later line
 * must split into as many fields as the header has. Column finds a header name, Value reads a
 * field by data row and column, and Where maps a data row back to its file line for error
 * messages. Any problem throws with the path and, where known, the line.
 */
#include "tsv_file.h"

#include <fstream>
#include <stdexcept>

namespace lumio::mkrefdb {
namespace {

// n tabs give n + 1 fields and empty fields are kept: "a\t\tb" gives "a", "", "b"; at the last
// field find returns npos and substr takes the rest of the line.
std::vector<std::string> SplitTabs(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.emplace_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

} // namespace

TsvFile TsvFile::Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path.string() + ": cannot be opened");
    TsvFile file;
    file.path_ = path;
    std::string line;
    std::size_t lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Stripping a trailing carriage return accepts files with CRLF line endings.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A final newline yields no extra line, but any blank line inside or at the end is an
        // error.
        if (line.empty())
            throw std::runtime_error(path.string() + ":" + std::to_string(lineNumber) + ": empty line");
        std::vector<std::string> fields = SplitTabs(line);
        if (lineNumber == 1) {
            file.header_ = std::move(fields);
            continue;
        }
        if (fields.size() != file.header_.size())
            throw std::runtime_error(path.string() + ":" + std::to_string(lineNumber) + ": "
                                     + std::to_string(fields.size()) + " fields, the header has "
                                     + std::to_string(file.header_.size()));
        file.rows_.push_back(std::move(fields));
    }
    // getline sets failbit at end of file, so only badbit marks a real read error.
    if (in.bad())
        throw std::runtime_error(path.string() + ": read error");
    // The header can only be empty when the file has no lines at all, since empty lines are
    // rejected.
    if (file.header_.empty())
        throw std::runtime_error(path.string() + ": no header line");
    return file;
}

// Linear search; if the header repeats a name, the first column wins.
std::size_t TsvFile::Column(std::string_view name) const
{
    for (std::size_t i = 0; i < header_.size(); ++i) {
        if (header_[i] == name)
            return i;
    }
    throw std::runtime_error(path_.string() + ": no column " + std::string(name));
}

const std::string& TsvFile::Value(std::size_t row, std::size_t column) const
{
    // at() throws std::out_of_range for a bad index, not std::runtime_error.
    return rows_.at(row).at(column);
}

std::string TsvFile::Where(std::size_t row) const
{
    // Line 1 is the header.
    return path_.string() + ":" + std::to_string(row + 2);
}

} // namespace lumio::mkrefdb
