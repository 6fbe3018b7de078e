// Reads the output CSV back record by record, as the row writer wrote it: every field in
// double quotes with inner quotes doubled, fields joined by ",", each record ended by
// CR LF (a field may hold line ends of its own).
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumio {

// A record that does not follow the format; the message (UTF-8) says which and why.
class CsvFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CsvRecord {
    std::string bytes;               // the record as it stands in the file, CR LF included
    std::vector<std::string> fields; // unquoted
};

class CsvReader {
public:
    explicit CsvReader(std::istream& in) : in_(in) {}

    // The next record into `record`; false at the end of the stream. Throws
    // CsvFormatError for a malformed record, or one cut off by the end of the stream.
    bool Next(CsvRecord& record);

private:
    [[noreturn]] void Fail(const char* why) const;

    std::istream& in_;
    long long recordNumber_ = 0;
};

} // namespace lumio
