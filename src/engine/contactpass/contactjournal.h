// The journal of a contact pass, "<output>.journal" beside its output, from which a pass
// that was killed continues without visiting again the sites it had finished.
//
// The first line (written whole, atomically) holds the format, the checksum of the input
// file and the number of its sites. After each site one line is appended: the site's
// index among the input's entries and what was found there, each text hex-escaped. Every
// line carries a checksum of its own bytes and ends in a line feed. A last line without
// its line feed (cut by a crash or a power loss) is no record; any other line that does
// not hold together makes the whole journal refused, so an edited journal never puts
// made-up results into the output.
#pragma once

#include "engine/contactpass/contactjournallock.h"
#include "engine/journal/journalfile.h"
#include "engine/model/besidenames.h"
#include "engine/output/contactoutput.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumio {

// A journal the pass cannot continue from; the message is Japanese (UTF-8).
class ContactJournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The results of finished sites, by their index among the input's entries. Only what the
// visit found is kept — inquiryForm, emails, sns, refusal, state; name, pageUrl and
// homePage are empty and come from the input.
using ContactResults = std::map<std::size_t, ContactRow>;

struct ContactJournalContent {
    std::string inputChecksum;
    std::size_t siteCount = 0;
    ContactResults done;
};

// Writes the journal of a pass that starts or continues.
class ContactJournal {
public:
    ContactJournal(ContactJournal&& other) noexcept;
    ContactJournal& operator=(ContactJournal&& other) noexcept;
    ContactJournal(const ContactJournal&) = delete;
    ContactJournal& operator=(const ContactJournal&) = delete;
    ~ContactJournal();

    // Puts the first line and the records of `done` (a pass that continues; this also drops
    // a line a crash cut) in place of the journal that `lock` holds, or makes it when there
    // was none, then keeps it locked and open for appending. Throws ContactJournalError when
    // it cannot be written or another pass made it first, and std::invalid_argument for an
    // index of `done` not below `siteCount`.
    static ContactJournal Begin(ContactJournalLock lock, const std::string& inputChecksum, std::size_t siteCount,
                                const ContactResults& done = {});
    // Begin with the lock taken on `path` here: ContactJournalError also when another pass
    // holds it.
    static ContactJournal Create(const std::string& path, const std::string& inputChecksum, std::size_t siteCount,
                                 const ContactResults& done = {});

    // Appends the record of the site `index` and flushes it to disk. False when the write
    // failed; the journal then takes no more records. Throws std::invalid_argument for an
    // index out of range or already recorded.
    bool Append(std::size_t index, const ContactRow& result);

    // Removes the journal and lets its lock go (a pass whose output is written).
    void Remove();

private:
    ContactJournal(ContactJournalLock lock, std::size_t siteCount);

    ContactJournalLock lock_;
    std::size_t siteCount_ = 0;
    std::set<std::size_t> recorded_;
    JournalLineWriter lines_;
};

// The journal at `path`; none when there is none. Throws ContactJournalError when it
// cannot be read, its format is not this one, a record was damaged or edited, or a
// record names a site out of range or one already recorded.
std::optional<ContactJournalContent> ReadContactJournal(const std::string& path);

// Throws ContactJournalError when `content` is the journal of another input than the
// one with `inputChecksum` and `siteCount` entries.
void RequireSameInput(const ContactJournalContent& content, std::string_view inputChecksum, std::size_t siteCount);

} // namespace lumio
