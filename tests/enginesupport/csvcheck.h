// A strict reader of the output CSV format: every field in double quotes with inner
// quotes doubled, fields joined by ",", every line ended by CR LF, 22 fields a line,
// the program's header first. Used to prove that a run left a well-formed file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumio::test {

using CsvRecord = std::vector<std::string>;

struct CsvFile {
    // The records after the header, fields unquoted.
    std::vector<CsvRecord> rows;
};

// Reads `bytes`; returns an empty text when the file is well formed (then `file` holds
// its rows), otherwise a description of the first fault and where it is.
std::string CheckCsvFile(std::string_view bytes, CsvFile& file);

} // namespace lumio::test
