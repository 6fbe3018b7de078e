// Reading a run's journal back: its head, its records, and the rules a record must keep to
// describe a file a run could have written.
#include "engine/journal/runjournal.h"

#include "common/codepage.h"
#include "engine/job/pairplan.h"
#include "engine/journal/journalformat_p.h"
#include "engine/journal/journaltowns_p.h"
#include "engine/journal/resumejob.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace lumio {

using namespace journal_format;

namespace {

// Refuses trailing text, so "12x" and "" fail; negative values pass here and are left to the
// callers' checks.
template <typename Number>
bool ToNumber(const std::string& text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// A text of the job from the journal's code page 932 in hexadecimal, as UTF-8.
bool FromHexText(const std::string& hex, std::string& utf8)
{
    std::string cp932;
    if (!FromHex(hex, cp932))
        return false;
    utf8 = ToUTF8(cp932);
    return true;
}

bool ParseJob(const std::vector<std::string>& f, HarvestJob& job)
{
    int paypay = 0;
    int unique = 0;
    int flags = 0;
    // A job line has 9 fields, or 10 with an option flags field of 1 … 15; with 9 fields, flags
    // stays 0 and every flag reads as off, while a 10th field of 0 is refused.
    if ((f.size() != 9 && !(f.size() == 10 && ToNumber(f[9], flags) && flags >= 1 && flags <= 15))
        || !ToNumber(f[1], paypay) || !ToNumber(f[2], job.sortIndex) || !ToNumber(f[3], unique)
        || !ToNumber(f[4], job.shardNumber) || !ToNumber(f[5], job.shardCount)
        || !ToNumber(f[6], job.area.prefectureIndex) || !FromHexText(f[7], job.area.prefectureName)
        || !FromHex(f[8], job.categoryIndexList))
        return false;
    job.payPayOnly = paypay != 0;
    job.uniqueRows = unique != 0;
    // Bit 1 is new only, 2 deep search, 4 town search and 8 postal local; e.g. flags 5 turns on
    // new only and town search.
    job.newOnly = (flags & 1) != 0;
    job.deepSearch = (flags & 2) != 0;
    job.townSearch = (flags & 4) != 0;
    job.postalLocal = (flags & 8) != 0;
    return true;
}

bool ParseRecord(const std::vector<std::string>& f, JournalPairRecord& record)
{
    int capped = 0;
    // A pair record has 13 fields, or 17 when the four town coverage fields follow from index 13;
    // capped must be exactly 0 or 1, and the three coverage counts must not be negative.
    if ((f.size() != 13 && !(f.size() == 17 && ParseTownCoverageFields(f, 13, record.coverage))) || f[0] != "pair"
        || !ToNumber(f[9], record.coverage.listings) || !ToNumber(f[10], record.coverage.extraSearches)
        || !ToNumber(f[11], record.coverage.extraListings) || !ToNumber(f[12], capped) || record.coverage.listings < 0
        || record.coverage.extraSearches < 0 || record.coverage.extraListings < 0 || (capped != 0 && capped != 1))
        return false;
    record.coverage.cappedInEveryOrder = capped == 1;
    // Fields 1 … 7 hold the pair index, output bytes, rows and the four unanswered tallies;
    // negative tallies are refused later by RecordsInRange.
    if (!ToNumber(f[1], record.pairIndex) || !ToNumber(f[2], record.csvBytes) || !ToNumber(f[3], record.rows)
        || !ToNumber(f[4], record.unanswered.homePage) || !ToNumber(f[5], record.unanswered.search)
        || !ToNumber(f[6], record.unanswered.placeDetail) || !ToNumber(f[7], record.unanswered.postalCode))
        return false;
    // Field 8, the output's checksum, is read in base 16.
    const auto [end, error] = std::from_chars(f[8].data(), f[8].data() + f[8].size(), record.csvChecksum, 16);
    return error == std::errc{} && end == f[8].data() + f[8].size();
}

// One record as the range rules see it, in the order of the file.
struct Checkpoint {
    std::size_t pairIndex = 0;
    bool town = false;    // a town search within the pair; else the pair ended
    int searchNumber = 0; // of a town search
    std::uint64_t csvBytes = 0;
    int rows = 0;
    RequestTally unanswered;
};

// Records that a run could have written: pairs in rising order within the walk, the town
// searches of a pair before its own record with rising numbers, a file that never shrinks
// below its header, row counts that never fall.
bool RecordsInRange(const RunJournal& journal, const std::vector<Checkpoint>& records)
{
    // Pair indexes count within this part of a split run: for part 2 of 3 over 10 pairs (slice 3 …
    // 6), indexes 0 … 2 are accepted.
    const PairPlan plan = PlanPairs(journal.areaLines, journal.job);
    const PairSlice slice = SliceOfJob(plan.pairs.size(), journal.job);
    const std::size_t pairs = slice.end - slice.first;
    // The walk starts from a file that holds only its header and 0 rows, so no record may show a
    // smaller file.
    std::uint64_t bytes = HeaderOnlyBytes();
    int rows = 0;
    const Checkpoint* previous = nullptr;
    std::optional<std::size_t> lastEnded;
    for (const Checkpoint& record : records) {
        const bool afterTown = previous && previous->town;
        // A pair record must lie past the last ended pair, and after a town search it must be for
        // that same pair. A town record must also lie past the last ended pair, and after another
        // town search it must be for the same pair with a higher number. E.g. town 4 #1, town 4
        // #2, pair 4, town 5 #1 passes; town 4 #2 followed by town 4 #1 fails.
        const bool order =
            !record.town
                ? (!lastEnded || record.pairIndex > *lastEnded)
                      && (!afterTown || previous->pairIndex == record.pairIndex)
                : (!lastEnded || record.pairIndex > *lastEnded)
                      && (!afterTown
                          || (previous->pairIndex == record.pairIndex && record.searchNumber > previous->searchNumber));
        // Rows and bytes move together: equal rows need equal bytes and more rows need more bytes,
        // so a record that adds rows without growing the file, or grows it without rows, is
        // refused.
        if (record.pairIndex >= pairs || !order || record.csvBytes < bytes || record.rows < rows
            || (record.rows == rows && record.csvBytes != bytes) || (record.rows > rows && record.csvBytes == bytes)
            || record.unanswered.homePage < 0 || record.unanswered.search < 0 || record.unanswered.placeDetail < 0
            || record.unanswered.postalCode < 0)
            return false;
        bytes = record.csvBytes;
        rows = record.rows;
        // Only an ended pair moves lastEnded, so a pair's own record may still follow its town
        // searches.
        if (!record.town)
            lastEnded = record.pairIndex;
        previous = &record;
    }
    return true;
}

[[noreturn]] void Damaged(const std::filesystem::path& path)
{
    throw JournalError("途中経過の記録 " + path.string() + " が壊れているため、続きから再開できません。");
}

} // namespace

std::optional<RunJournal> ReadJournal(const std::filesystem::path& output)
{
    // No journal file gives no journal; a file that is present but damaged throws from
    // ParseJournal.
    std::ifstream in(JournalPathFor(output), std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseJournal(text, output);
}

RunJournal ParseJournal(std::string_view text, const std::filesystem::path& output)
{
    const std::filesystem::path path = JournalPathFor(output);
    RunJournal journal;
    // The output path comes from the caller, not from the journal's lines.
    journal.job.outputPath = output;
    bool headDone = false;
    std::vector<Checkpoint> records;
    std::size_t start = 0;
    // Only lines that end in a line feed are read; a last line without one is ignored.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const auto fields = Fields(text.substr(start, end - start));
        if (!fields || fields->empty()) {
            // In the head a bad line is damage, since the job cannot be known without it; after
            // "begin" it ends the reading.
            if (!headDone)
                Damaged(path);
            break; // a record cut by a crash: the ones before it stand
        }
        const std::vector<std::string>& f = *fields;
        std::string value;
        // A "town" line before "begin" falls through to the final branch and counts as damage.
        if (headDone && f[0] == "town") {
            JournalTownRecord town;
            // A town record that fails to parse ends the reading like a cut line, even when valid
            // lines follow it.
            if (!ParseTownRecord(f, town))
                break;
            records.push_back({town.pairIndex, true, town.searchNumber, town.csvBytes, town.rows, town.unanswered});
            // openPair collects the town searches of the pair in progress; they remain only when
            // no pair record follows them.
            journal.openPair.push_back(std::move(town));
        } else if (headDone) {
            JournalPairRecord record;
            if (!ParseRecord(f, record))
                break;
            records.push_back({record.pairIndex, false, 0, record.csvBytes, record.rows, record.unanswered});
            // The pair has ended: its town searches are behind it.
            journal.openPair.clear();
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
            if (!ToNumber(f[1], entry.position) || !FromHexText(f[2], entry.text))
                Damaged(path);
            journal.job.area.ticked.push_back(std::move(entry));
        } else if ((f[0] == "node" || f[0] == "area") && f.size() == 2 && FromHexText(f[1], value)) {
            (f[0] == "node" ? journal.job.nodeTexts : journal.areaLines).push_back(std::move(value));
        } else if (f[0] == "begin") {
            headDone = true;
        } else {
            Damaged(path);
        }
    }
    // A journal with no "begin", with a part number outside 1 … count, or whose records break the
    // range rules is damaged as a whole, not just cut short.
    if (!headDone || journal.job.shardCount < 1 || journal.job.shardNumber < 1
        || journal.job.shardNumber > journal.job.shardCount || !RecordsInRange(journal, records))
        Damaged(path);
    return journal;
}

} // namespace lumio
