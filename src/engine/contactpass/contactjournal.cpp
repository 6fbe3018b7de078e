/*
 * Writes and reads the journal of a contact pass as lines built by Line and split by Fields. The
 * head line holds the magic word, the format, the hex input checksum and the site count; each
 * later line records one site. ContactJournal::Begin writes the head and any continued records
 * through the lock's Begin, then appends through a JournalLineWriter on the lock's descriptor. It
 * keeps recorded_ so that no index is recorded twice. ReadContactJournal reads the file without
 * following a link, checks every complete line and refuses the whole file on any fault;
 * RequireSameInput then matches it against the current input.
 */
#include "engine/contactpass/contactjournal.h"

#include "common/scratchfiles.h"
#include "engine/journal/journalformat_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <utility>

namespace lumio {

using journal_format::Fields;
using journal_format::FromHex;
using journal_format::Hex;
using journal_format::Line;

namespace {

// The first two fields of the head line; ReadContactJournal refuses a file with any other pair.
constexpr std::string_view kMagic = "lumio-contact-journal";
constexpr std::string_view kFormat = "1";
// A journal of a million sites stays far below this; a larger file is not one.
constexpr std::size_t kMaxJournalBytes = std::size_t{1} << 30;

// The words of the states in a record, in the order of ContactState.
constexpr std::array<std::string_view, 7> kStateWords = {"nosite", "address",   "robots",     "noanswer",
                                                         "found",  "nocontact", "certificate"};

// For a checksum C and 1200 sites the payload is "lumio-contact-journal 1 <Hex(C)> 1200".
std::string HeadLine(const std::string& inputChecksum, std::size_t siteCount)
{
    return Line(std::string(kMagic) + " " + std::string(kFormat) + " " + Hex(inputChecksum) + " "
                + std::to_string(siteCount));
}

// A count, then each item hex-escaped, so an item holding spaces stays one field; an empty list
// adds only " 0".
void AddList(std::string& payload, const std::vector<std::string>& items)
{
    payload += " " + std::to_string(items.size());
    for (const std::string& item : items)
        payload += " " + Hex(item);
}

// Fields in order: site, index, state word, refusal 0 or 1, hex form, email count and emails, sns
// count and sns; with both lists empty that is exactly 7 fields.
std::string RecordLine(std::size_t index, const ContactRow& result)
{
    std::string payload = "site " + std::to_string(index) + " ";
    // Relies on the ContactState values running from 0 to 6 in the order of kStateWords.
    payload += kStateWords[static_cast<std::size_t>(result.state)];
    payload += result.refusal ? " 1 " : " 0 ";
    payload += Hex(result.inquiryForm);
    AddList(payload, result.emails);
    AddList(payload, result.sns);
    return Line(payload);
}

// The whole text must be a count: "12" passes; "", "12x" and "-3" fail.
bool ToCount(const std::string& text, std::size_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// Items of a list that starts at field `at` (its length, then the items); moves `at` past it.
bool TakeList(const std::vector<std::string>& f, std::size_t& at, std::vector<std::string>& items)
{
    std::size_t count = 0;
    // at is already past the count field here, so f.size() - at is the number of fields left; a
    // damaged count larger than that fails before resize can allocate for it.
    if (at >= f.size() || !ToCount(f[at++], count) || count > f.size() - at)
        return false;
    items.resize(count);
    for (std::string& item : items)
        if (!FromHex(f[at++], item))
            return false;
    return true;
}

bool ParseRecord(const std::vector<std::string>& f, std::size_t& index, ContactRow& result)
{
    // Seven fields is the shortest record, the one with two empty lists.
    if (f.size() < 7 || f[0] != "site" || !ToCount(f[1], index) || (f[3] != "0" && f[3] != "1")
        || !FromHex(f[4], result.inquiryForm))
        return false;
    std::size_t state = 0;
    // The state word is looked up by position; a word not in the table makes the record fail.
    while (state < kStateWords.size() && kStateWords[state] != f[2])
        ++state;
    if (state == kStateWords.size())
        return false;
    result.state = static_cast<ContactState>(state);
    result.refusal = f[3] == "1";
    std::size_t at = 5;
    // Trailing fields after the two lists also make the record fail.
    return TakeList(f, at, result.emails) && TakeList(f, at, result.sns) && at == f.size();
}

[[noreturn]] void Refuse(const std::string& path, const std::string& why)
{
    throw ContactJournalError("途中経過の記録 " + path + " " + why + "ため、続きから再開できません");
}

// exists is false only for ENOENT; any other failure to open is refused rather than treated as no
// journal. O_NONBLOCK keeps a FIFO at the path from blocking the open, and fstat then refuses it
// as not regular.
std::string ReadJournalBytes(const std::string& path, bool& exists)
{
    // Never through a symbolic link: the journal is the pass's own file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    exists = !(fd < 0 && errno == ENOENT);
    if (fd < 0) {
        if (exists)
            Refuse(path, "を読めない（" + ErrorText(errno) + "）");
        return {};
    }
    struct stat status {};
    std::string bytes;
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    bool readAll = regular && static_cast<std::uint64_t>(status.st_size) <= kMaxJournalBytes;
    char buffer[1 << 16];
    while (readAll) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The limit is checked again while reading because the file may grow after fstat. got == 0
        // is end of file and keeps readAll true; an error or passing the limit makes it false.
        if (got <= 0 || bytes.size() + static_cast<std::size_t>(got) > kMaxJournalBytes) {
            readAll = got == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!readAll)
        Refuse(path, regular ? "を読めない" : "が通常のファイルでない");
    return bytes;
}

} // namespace

// lines_ writes on the lock's descriptor, so lock_ must be built first, as its declaration order
// ensures.
ContactJournal::ContactJournal(ContactJournalLock lock, std::size_t siteCount)
    : lock_(std::move(lock)), siteCount_(siteCount), lines_(lock_.Descriptor())
{
}

// The moved-from journal gets an empty writer, so it no longer writes on the descriptor now owned
// here.
ContactJournal::ContactJournal(ContactJournal&& other) noexcept
    : lock_(std::move(other.lock_)), siteCount_(other.siteCount_), recorded_(std::move(other.recorded_)),
      lines_(std::exchange(other.lines_, JournalLineWriter()))
{
}

ContactJournal& ContactJournal::operator=(ContactJournal&& other) noexcept
{
    if (this != &other) {
        lock_ = std::move(other.lock_);
        siteCount_ = other.siteCount_;
        recorded_ = std::move(other.recorded_);
        lines_ = std::exchange(other.lines_, JournalLineWriter());
    }
    return *this;
}

ContactJournal::~ContactJournal() = default;

// Every index is checked before anything is written, so an out-of-range one leaves the journal on
// disk untouched.
ContactJournal ContactJournal::Begin(ContactJournalLock lock, const std::string& inputChecksum, std::size_t siteCount,
                                     const ContactResults& done)
{
    std::string text = HeadLine(inputChecksum, siteCount);
    for (const auto& [index, result] : done) {
        if (index >= siteCount)
            throw std::invalid_argument("contact journal: site index out of range");
        text += RecordLine(index, result);
    }
    const std::string path = lock.Path();
    // EWOULDBLOCK from the lock's Begin means another pass made the journal's name first.
    if (const int error = lock.Begin(text); error == EWOULDBLOCK)
        throw ContactJournalError("途中経過の記録 " + path + " は別の処理が使用中です");
    else if (error != 0)
        throw ContactJournalError("途中経過の記録 " + path + " を書き込めません（" + ErrorText(error) + "）");
    ContactJournal journal(std::move(lock), siteCount);
    // Continued sites count as recorded, so Append refuses them a second time.
    for (const auto& entry : done)
        journal.recorded_.insert(entry.first);
    return journal;
}

ContactJournal ContactJournal::Create(const std::string& path, const std::string& inputChecksum, std::size_t siteCount,
                                      const ContactResults& done)
{
    ContactJournalLock lock;
    // The journal path stands in for both the output and the journal in the message.
    if (const LockOutcome locked = lock.Acquire(path); locked != LockOutcome::Locked)
        throw ContactJournalError(ContactLockProblemMessage(locked, lock.Error(), path, path));
    return Begin(std::move(lock), inputChecksum, siteCount, done);
}

bool ContactJournal::Append(std::size_t index, const ContactRow& result)
{
    if (index >= siteCount_ || recorded_.contains(index))
        throw std::invalid_argument("contact journal: site index out of range or already recorded");
    // After a line that failed the journal stays open, so that its lock is kept.
    if (!lines_.Append(RecordLine(index, result)))
        return false;
    // An index counts as recorded only once its line was written.
    recorded_.insert(index);
    return true;
}

void ContactJournal::Remove()
{
    // The writer stops before the file is removed, so nothing is appended to a journal being
    // removed.
    lines_.Stop();
    lock_.RemoveJournal();
}

std::optional<ContactJournalContent> ReadContactJournal(const std::string& path)
{
    bool exists = false;
    const std::string text = ReadJournalBytes(path, exists);
    if (!exists)
        return std::nullopt;
    ContactJournalContent content;
    long long lineNumber = 0;
    std::size_t start = 0;
    // A last line without its line feed is dropped: a crash cut it.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const auto fields = Fields(std::string_view(text).substr(start, end - start));
        const std::string where = "の" + std::to_string(++lineNumber) + "行目";
        if (lineNumber == 1) {
            if (!fields || fields->size() != 4 || (*fields)[0] != kMagic || (*fields)[1] != kFormat
                || !FromHex((*fields)[2], content.inputChecksum) || !ToCount((*fields)[3], content.siteCount))
                Refuse(path, "の形式が違う");
            continue;
        }
        std::size_t index = 0;
        ContactRow result;
        if (!fields || !ParseRecord(*fields, index, result))
            Refuse(path, where + "が壊れているか書き換えられている");
        if (index >= content.siteCount)
            Refuse(path, where + "の店舗の番号（" + std::to_string(index) + "）が店舗の数（"
                             + std::to_string(content.siteCount) + "）の範囲にない");
        // emplace fails for an index already in done, so a duplicate record refuses the journal.
        if (!content.done.emplace(index, std::move(result)).second)
            Refuse(path, where + "の店舗（" + std::to_string(index) + "）が前にも記録されている");
    }
    // No complete line means an empty file or a head line cut short; neither has a checksum to
    // continue from.
    if (lineNumber == 0)
        Refuse(path, "の形式が違う");
    return content;
}

void RequireSameInput(const ContactJournalContent& content, std::string_view inputChecksum, std::size_t siteCount)
{
    // Both the checksum and the entry count must match exactly.
    if (content.inputChecksum != inputChecksum || content.siteCount != siteCount)
        throw ContactJournalError("入力ファイルが前回の続きと異なります。途中経過の記録は別の入力ファイルのものです");
}

} // namespace lumio
