// The journal of a run: the one record of its progress, beside the output file as
// "<output>.journal", from which an interrupted run continues.
//
// The head (written whole, atomically, when the run starts) holds the program version,
// the job and the area lines, so the pairs are rebuilt exactly without the reference
// database. After each pair has ended one line is appended: the pair's index, the output
// file's length and row count at that point, and the requests of the pair that got no
// answer. Every line carries a checksum and ends in a line feed; a line without both (cut
// by a crash or a power loss) is not a record. The output file is flushed to disk before
// the line that names its length.
#pragma once

#include "engine/journal/journalfile.h"
#include "engine/model/besidenames.h"
#include "engine/model/harvestjob.h"
#include "engine/model/pairrecord.h"
#include "engine/model/programversion.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

struct RunJournal {
    std::string programVersion;
    HarvestJob job;                          // outputPath is the journal's output file
    std::vector<std::string> areaLines;      // as the run loaded them (UTF-8)
    std::vector<JournalPairRecord> done;     // in the order the pairs ended
    std::vector<JournalTownRecord> openPair; // town searches of the pair after the last ended
};

class JournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the journal beside `output`. None when there is none; throws JournalError (a
// Japanese message, UTF-8) when it is damaged before its first pair record.
std::optional<RunJournal> ReadJournal(const std::filesystem::path& output);

// The journal `text` of the run of `output`; the rules of ReadJournal.
RunJournal ParseJournal(std::string_view text, const std::filesystem::path& output);

// The text of a journal with its head and `done` records, as JournalWriter writes it.
std::string JournalText(const HarvestJob& job, const std::vector<std::string>& areaLines,
                        const std::vector<JournalPairRecord>& done,
                        const std::vector<JournalTownRecord>& openPair = {});

// Writes the journal of a run that starts or continues: its head and `done` records.
class JournalWriter {
public:
    JournalWriter() = default;
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Replaces any journal beside the job's output with the head and the records given.
    // False (and the run goes on without a journal) when it cannot be written.
    bool Begin(const HarvestJob& job, const std::vector<std::string>& areaLines,
               const std::vector<JournalPairRecord>& done, const std::vector<JournalTownRecord>& openPair = {});
    // Appends one record and flushes it to disk. False when that failed; the journal then
    // takes no more records, and a reader drops the one cut short.
    bool Append(const JournalPairRecord& record);
    bool Append(const JournalTownRecord& record);
    // Removes the journal this run wrote (a run that ended complete).
    void Remove();
    // The journal takes records: it was begun and no record has failed.
    bool Active() const { return lines_.Writable(); }

private:
    void Close();

    std::filesystem::path path_;
    int fd_ = -1;
    JournalLineWriter lines_;
};

} // namespace lumio
