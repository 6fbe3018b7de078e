/*
 * Keeps a record of the pairs a run has finished, in a journal file beside its output, so that a
 * later run can continue from it. Each line is a payload followed by a 16-digit hex FNV-1a
 * checksum of that payload. The head holds a magic line with format and program version, the job,
 * its ticked areas, nodes and area lines, then "begin". After that comes one "pair" line per
 * finished pair. JournalWriter::Begin writes the head and earlier records in one replacement, and
 * Append then adds each record with write and fsync. ReadJournal rebuilds the job and records: it
 * throws on a damaged head but keeps the records before the first bad one.
 */
#include "runjournal.h"

#include "common/atomicfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#ifndef LUMIO_VERSION
#error "LUMIO_VERSION must name the program version"
#endif

namespace lumio {
namespace {

// The first line must carry exactly this magic and format number, or the journal is refused as
// damaged.
constexpr std::string_view kMagic = "lumiomap-journal";
constexpr int kFormat = 1;

std::uint64_t Checksum(std::string_view text)
{
    // The 64-bit FNV-1a offset basis and prime; the sum only tells whether a line came through
    // whole and unchanged.
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Text fields go in hex so that blanks and newlines inside them cannot split a line. An empty
// field becomes "-" because the whitespace split in Fields would drop an empty one.
std::string Hex(std::string_view bytes)
{
    if (bytes.empty())
        return "-";
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

// Reverses Hex: "-" is the empty text, and an odd length or any pair that is not two hex digits
// fails. For example, "41" gives "A".
bool FromHex(std::string_view hex, std::string& bytes)
{
    bytes.clear();
    if (hex == "-")
        return true;
    if (hex.size() % 2 != 0)
        return false;
    for (std::size_t at = 0; at < hex.size(); at += 2) {
        unsigned value = 0;
        // The end check rejects a pair such as "4g", where from_chars stops after one digit.
        const auto [end, error] = std::from_chars(hex.data() + at, hex.data() + at + 2, value, 16);
        if (error != std::errc{} || end != hex.data() + at + 2)
            return false;
        bytes += static_cast<char>(value);
    }
    return true;
}

std::string Line(const std::string& payload)
{
    char sum[17];
    // to_chars writes no leading zeros, so the sum is padded to the 16 digits that Fields demands:
    // 0xab becomes "00000000000000ab".
    const auto [end, error] = std::to_chars(sum, sum + 16, Checksum(payload), 16);
    std::string text(sum, end);
    return payload + " " + std::string(16 - text.size(), '0') + text + "\n";
}

std::string RecordPayload(const JournalPairRecord& record)
{
    std::ostringstream out;
    // The field order must match ParseRecord, f[1] to f[7].
    out << "pair " << record.pairIndex << ' ' << record.csvBytes << ' ' << record.rows << ' '
        << record.unanswered.homePage << ' ' << record.unanswered.search << ' ' << record.unanswered.placeDetail
        << ' ' << record.unanswered.postalCode;
    return out.str();
}

std::string HeadText(const HarvestJob& job, const std::vector<std::string>& areaLines)
{
    // The magic line must come first because ReadJournal checks it only at offset 0.
    std::string text = Line(std::string(kMagic) + " " + std::to_string(kFormat) + " " + ProgramVersion());
    std::ostringstream jobLine;
    // The field order must match ParseJob, f[1] to f[8]; the bools are streamed as 0 or 1.
    jobLine << "job " << job.chkOpt1 << ' ' << job.sortIndex << ' ' << job.uniqueRows << ' ' << job.shardNumber << ' '
            << job.shardCount << ' ' << job.area.cmbAreaIndex << ' ' << Hex(job.area.prefectureName) << ' '
            << Hex(job.sItemList);
    text += Line(jobLine.str());
    for (const AreaEntry& entry : job.area.ticked)
        text += Line("tick " + std::to_string(entry.position) + " " + Hex(entry.text));
    for (const std::string& node : job.nodeTexts)
        text += Line("node " + Hex(node));
    for (const std::string& line : areaLines)
        text += Line("area " + Hex(line));
    text += Line("begin");
    return text;
}

bool WriteAll(int fd, std::string_view text)
{
    // Loops over partial writes and retries on EINTR. A zero-byte write or any other error fails
    // the whole text.
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The fields of one whole line whose checksum holds; none otherwise.
std::optional<std::vector<std::string>> Fields(std::string_view line)
{
    // The checksum is the text after the last blank and must be exactly 16 characters; everything
    // before that blank is the payload.
    const std::size_t blank = line.rfind(' ');
    if (blank == std::string_view::npos || line.size() - blank - 1 != 16)
        return std::nullopt;
    const std::string_view payload = line.substr(0, blank);
    std::uint64_t sum = 0;
    const auto [end, error] = std::from_chars(line.data() + blank + 1, line.data() + line.size(), sum, 16);
    if (error != std::errc{} || end != line.data() + line.size() || sum != Checksum(payload))
        return std::nullopt;
    std::vector<std::string> fields;
    std::istringstream in{std::string(payload)};
    // The payload splits on whitespace, which is why text fields are hex and never empty.
    for (std::string field; in >> field;)
        fields.push_back(field);
    return fields;
}

template <typename Number>
bool ToNumber(const std::string& text, Number& value)
{
    // Only the whole text as a number counts, so "12x" or an empty text fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

bool ParseJob(const std::vector<std::string>& f, HarvestJob& job)
{
    int paypay = 0;
    int unique = 0;
    // "job" plus eight values makes nine fields.
    if (f.size() != 9 || !ToNumber(f[1], paypay) || !ToNumber(f[2], job.sortIndex) || !ToNumber(f[3], unique)
        || !ToNumber(f[4], job.shardNumber) || !ToNumber(f[5], job.shardCount)
        || !ToNumber(f[6], job.area.cmbAreaIndex) || !FromHex(f[7], job.area.prefectureName)
        || !FromHex(f[8], job.sItemList))
        return false;
    job.chkOpt1 = paypay != 0;
    job.uniqueRows = unique != 0;
    return true;
}

bool ParseRecord(const std::vector<std::string>& f, JournalPairRecord& record)
{
    // "pair" plus seven numbers makes eight fields.
    return f.size() == 8 && f[0] == "pair" && ToNumber(f[1], record.pairIndex) && ToNumber(f[2], record.csvBytes)
        && ToNumber(f[3], record.rows) && ToNumber(f[4], record.unanswered.homePage)
        && ToNumber(f[5], record.unanswered.search) && ToNumber(f[6], record.unanswered.placeDetail)
        && ToNumber(f[7], record.unanswered.postalCode);
}

[[noreturn]] void Damaged(const std::filesystem::path& path)
{
    throw JournalError("途中経過の記録 " + path.string() + " が壊れているため、続きから再開できません。");
}

} // namespace

std::string ProgramVersion()
{
    return LUMIO_VERSION;
}

std::filesystem::path JournalPathFor(const std::filesystem::path& output)
{
    std::filesystem::path path = output;
    // Appends to the file name itself: "out.csv" gives "out.csv.journal".
    path += ".journal";
    return path;
}

std::optional<RunJournal> ReadJournal(const std::filesystem::path& output)
{
    const std::filesystem::path path = JournalPathFor(output);
    std::ifstream in(path, std::ios::binary);
    // A journal that is missing or cannot be opened gives none, not an error.
    if (!in)
        return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RunJournal journal;
    // The output path is not stored in the journal; it comes from the caller.
    journal.job.sSavePath = output;
    bool headDone = false;
    std::size_t start = 0;
    // Only lines ended by a newline are read, so a last line cut off before its newline is
    // ignored.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const auto fields = Fields(std::string_view(text).substr(start, end - start));
        // Inside the head, any bad line throws. After "begin" it only ends the records.
        if (!fields || fields->empty()) {
            if (!headDone)
                Damaged(path);
            break; // a record cut by a crash: the ones before it stand
        }
        const std::vector<std::string>& f = *fields;
        std::string bytes;
        if (headDone) {
            JournalPairRecord record;
            // A record whose checksum holds but whose fields do not parse also ends the records.
            if (!ParseRecord(f, record))
                break;
            journal.done.push_back(record);
        } else if (start == 0) {
            if (f.size() != 3 || f[0] != kMagic || f[1] != std::to_string(kFormat))
                Damaged(path);
            journal.programVersion = f[2];
        } else if (f[0] == "job") {
            if (!ParseJob(f, journal.job))
                Damaged(path);
        } else if (f[0] == "tick" && f.size() == 3) {
            AreaEntry entry;
            if (!ToNumber(f[1], entry.position) || !FromHex(f[2], entry.text))
                Damaged(path);
            journal.job.area.ticked.push_back(std::move(entry));
        } else if ((f[0] == "node" || f[0] == "area") && f.size() == 2 && FromHex(f[1], bytes)) {
            (f[0] == "node" ? journal.job.nodeTexts : journal.areaLines).push_back(std::move(bytes));
        } else if (f[0] == "begin") {
            headDone = true;
        } else {
            Damaged(path);
        }
    }
    // This also covers an empty file and a head cut off before "begin".
    if (!headDone)
        Damaged(path);
    return journal;
}

JournalWriter::~JournalWriter()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool JournalWriter::Begin(const HarvestJob& job, const std::vector<std::string>& areaLines,
                          const std::vector<JournalPairRecord>& done)
{
    // The journal sits beside job.sSavePath, the same place ReadJournal looks for it from the
    // output path.
    const std::filesystem::path path = JournalPathFor(job.sSavePath);
    std::string text = HeadText(job, areaLines);
    for (const JournalPairRecord& record : done)
        text += Line(RecordPayload(record));
    // When the replacement fails, path_ and fd_ stay unset, so Append returns false and Remove
    // deletes nothing.
    if (ReplaceFileAtomically(path, text) != 0)
        return false;
    // Only a journal this run wrote is ever removed by it.
    path_ = path;
    // O_APPEND puts every record after the head and the records already written.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return fd_ >= 0;
}

bool JournalWriter::Append(const JournalPairRecord& record)
{
    if (fd_ < 0)
        return false;
    const std::string line = Line(RecordPayload(record));
    // The fsync means a record reported as written has reached the disk before the pair counts as
    // done.
    if (WriteAll(fd_, line) && ::fsync(fd_) == 0)
        return true;
    // A line that did not get out whole is no record; the next one starts after it.
    ::close(fd_);
    // With fd_ at -1, every later Append returns false.
    fd_ = -1;
    return false;
}

// Closes the descriptor, then deletes the journal Begin wrote. A failed delete is ignored.
void JournalWriter::Remove()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

} // namespace lumio
