// The lock of a contact pass, held on its journal ("<output>.journal"): while one pass over
// an input runs, no other starts over it, and the pass makes no output file before it
// writes it whole — a pass killed at any moment leaves its journal and nothing else. The
// kernel releases the lock when the process ends, even after SIGKILL.
#pragma once

#include "common/outputlock.h"

#include <string>

namespace lumio {

class ContactJournalLock {
public:
    ContactJournalLock() = default;
    ~ContactJournalLock() { Release(); }
    ContactJournalLock(ContactJournalLock&& other) noexcept;
    ContactJournalLock& operator=(ContactJournalLock&& other) noexcept;
    ContactJournalLock(const ContactJournalLock&) = delete;
    ContactJournalLock& operator=(const ContactJournalLock&) = delete;

    // Locks the journal at `path` without waiting, never through a symbolic link. Locked
    // also when there is no journal: Begin then makes one, unless another pass did first.
    LockOutcome Acquire(const std::string& path);

    // Puts `text` (the head line and the records a pass continues from) in the journal's
    // place and keeps it locked and open for appending: a new journal is made exclusively, a
    // journal that was there is replaced whole by a file locked before it takes the name.
    // Returns 0, or the errno (EWOULDBLOCK when another pass took the name first).
    int Begin(const std::string& text);

    // A journal locked by Acquire that holds nothing: its pass was killed between making it
    // and writing its first line. It is no journal to continue from.
    bool Empty() const;

    // The locked journal, open for appending after Begin; -1 before.
    int Descriptor() const { return fd_; }
    const std::string& Path() const { return path_; }
    // The errno of the last Acquire that did not lock.
    int Error() const { return error_; }

    // Removes the journal, then lets the lock go (a pass whose output is written).
    void RemoveJournal();
    // Lets the lock go; the journal stays.
    void Release();

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

// The message for a journal lock that was not taken (Japanese, UTF-8): the output of
// `output` is being written by another pass, or its journal could not be opened or locked.
std::string ContactLockProblemMessage(LockOutcome outcome, int error, const std::string& output,
                                      const std::string& journal);

} // namespace lumio
