// The record beside an output of the files this program wrote there for it:
// "<folder>/<stem>.lumiomap-files", one line per file with its size and checksum, and the
// output it was written for. Every run and contact pass keeps it up to date, so that a
// later run can tell its own files (which it may replace or remove) from a user's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lumio {

struct RecordedFile {
    std::string name;      // the file's name in the output's folder
    std::string forOutput; // the name of the output it was written for (itself for an output)
    std::uint64_t size = 0;
    std::uint64_t checksum = 0; // ByteChecksum of the whole file

    friend bool operator==(const RecordedFile&, const RecordedFile&) = default;
};

// "<folder>/<stem>.lumiomap-files" of `output`.
std::filesystem::path FilesRecordPathFor(const std::filesystem::path& output);

// The entries of the record at `record`; none when it is missing. A line that cannot be
// read is passed over: a file it named then counts as unrecorded.
std::vector<RecordedFile> ReadFilesRecord(const std::filesystem::path& record);

// The record's text for `entries`.
std::string FilesRecordText(const std::vector<RecordedFile>& entries);

// `file` (beside `output`) written for `output` with these bytes.
RecordedFile RecordedFileOf(const std::filesystem::path& file, const std::filesystem::path& output,
                            std::string_view bytes);

// Enters `written` (replacing the entries of the same name) and drops the entries named by
// `removed` (file names), under a lock on the record so that two runs beside one another
// never lose each other's entries. Returns 0 or the errno of the step that failed.
int UpdateFilesRecord(const std::filesystem::path& output, const std::vector<RecordedFile>& written,
                      const std::vector<std::string>& removed = {});

} // namespace lumio
