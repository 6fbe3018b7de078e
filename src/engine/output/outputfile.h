// The output file of a run: created (or continued at a recorded length), locked against
// a second run, written row by row with a checksum of its bytes, flushed to disk before a
// journal record names its length, and closed. Every way it can go wrong is a failure
// with a message naming the file; after a failed write the file still ends with its last
// whole row.
#pragma once

#include "common/bytechecksum.h"
#include "common/outputlock.h"
#include "engine/model/placerow.h"
#include "engine/model/runfailure.h"
#include "engine/output/csvwriter.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace lumio {

class OutputFile {
public:
    struct Problem {
        RunFailure failure = RunFailure::None;
        std::string message; // Japanese, UTF-8, naming the file
    };

    // A new run: takes the lock, removes the journal of an earlier run of the file, cuts
    // the file and writes the header. None when the file is ready for rows.
    std::optional<Problem> Create(const std::filesystem::path& file);
    // A continued run: takes the lock, checks that the file's first `length` bytes have
    // `checksum`, and cuts it back to them (`rows` data rows).
    std::optional<Problem> Continue(const std::filesystem::path& file, std::uint64_t length, std::uint64_t checksum,
                                    int rows);

    // Writes one row. A failure is reported once, and the part of the line that did get
    // out is cut off again.
    std::optional<Problem> WriteRow(const PlaceRow& row);
    // The rows written so far go to the disk. False when that failed.
    bool SyncToDisk();
    // Closes the file and gives up the lock; a close that failed to write is a failure.
    std::optional<Problem> Close();

    bool IsOpen() const { return csv_.has_value() && !writeFailed_; }
    // The length of the header and the whole rows written, their checksum, the data rows.
    std::uint64_t Bytes() const { return bytes_; }
    std::uint64_t Checksum() const { return checksum_.Value(); }
    int Rows() const { return rows_; }

private:
    std::optional<Problem> Lock(const std::filesystem::path& file, bool create);
    Problem Failed(RunFailure failure, const std::string& why) const;

    std::filesystem::path path_;
    OutputLock lock_;
    std::ofstream stream_;
    std::optional<CsvWriter> csv_;
    bool writeFailed_ = false;
    std::uint64_t bytes_ = 0;
    ByteChecksum checksum_;
    int rows_ = 0;
};

} // namespace lumio
