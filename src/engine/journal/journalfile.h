// How both journals, the run's (runjournal.h) and the contact pass's
// (contactpass/contactjournal.h), put their lines on disk and go away, so that the two
// keep one rule: a line counts once it is written whole and flushed to disk, and a
// journal is removed only while its name is still the file its writer holds open.
//
// The flush is fsync, as for the output file and every file replaced whole: a journal
// line names the output's length and must be on disk before the run goes on. Appending
// changes the file's length, so fdatasync too has to write the file's inode; fsync costs
// no more for a line and does not rest on what a file system counts as needed metadata.
#pragma once

#include <filesystem>
#include <string_view>

namespace lumio {

// Writes all of `text` to `fd` and flushes it to disk. Returns 0, or the errno of the
// step that failed.
int WriteJournalDurably(int fd, std::string_view text);

// Whether `path` still names the file open as `fd` (not a file put in its place since).
bool StillNamed(int fd, const std::filesystem::path& path);

// Removes the journal at `path` while it is still the file open as `fd`; a file another
// writer has put in its place stays. Nothing for a descriptor below zero.
void RemoveJournalFile(int fd, const std::filesystem::path& path);

// Appends whole lines to a journal open for appending; the descriptor stays its owner's.
// After a line that failed the journal takes no more: a line cut short must stay the
// last one, where a reader drops it.
class JournalLineWriter {
public:
    JournalLineWriter() = default;
    explicit JournalLineWriter(int fd) : fd_(fd) {}

    // Appends `line` (ending in a line feed) and flushes it to disk. False when the
    // journal no longer takes lines or this one did not get on disk whole.
    bool Append(std::string_view line);
    // True until a line failed or Stop was called.
    bool Writable() const { return fd_ >= 0 && writable_; }
    // Takes no more lines (the journal is about to be removed).
    void Stop() { writable_ = false; }

private:
    int fd_ = -1;
    bool writable_ = true;
};

} // namespace lumio
