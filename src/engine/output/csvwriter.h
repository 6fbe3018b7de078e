// The output CSV: code page 932, every field quoted, CR LF after every line.
#pragma once

#include "engine/model/placerow.h"

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace lumio {

// The header line without its line end.
std::string_view CsvHeaderLine();

// One field as the file holds it: enclosed in double quotes, a double quote inside doubled,
// an apostrophe before a value a spreadsheet would run as a formula (see formulaguard.h).
std::string CsvField(std::string_view value);

// Any number of fields, each as CsvField writes it, joined by ","; no line end. Every
// CSV file the program writes forms its lines this way.
std::string FormatCsvFields(std::span<const std::string> fields);

// The 22 fields, each enclosed in double quotes, joined by ","; a double quote inside a
// value is doubled, and a value a spreadsheet would run as a formula gets an apostrophe
// before it (see formulaguard.h). No line end. The same as FormatCsvFields(row).
std::string FormatCsvRow(const PlaceRow& row);

// Writes whole lines to a stream and reports whether the stream took them.
class CsvWriter {
public:
    explicit CsvWriter(std::ostream& out) : out_(out) {}

    // Each returns false when the stream failed (e.g. the disk is full); nothing more
    // should be written then.
    bool WriteHeader();
    bool WriteRow(const PlaceRow& row);

private:
    bool WriteLine(std::string_view line);
    std::ostream& out_;
};

} // namespace lumio
