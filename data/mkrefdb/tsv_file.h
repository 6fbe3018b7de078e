// Reads the tab-separated source files: one header line, then one row per line.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lumio::mkrefdb {

class TsvFile {
public:
    // Throws std::runtime_error naming the file and line on any malformed line.
    static TsvFile Read(const std::filesystem::path& path);

    std::size_t RowCount() const { return rows_.size(); }
    // Column number of a header name; throws when the file has no such column.
    std::size_t Column(std::string_view name) const;
    const std::string& Value(std::size_t row, std::size_t column) const;
    // "file:line" of a row, for messages.
    std::string Where(std::size_t row) const;

private:
    std::filesystem::path path_;
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
};

} // namespace lumio::mkrefdb
