/*
 * Writes and reads a town record, the journal line for one town search within a pair, together
 * with the four town coverage fields that pair and town records share. A town record has 22
 * fields: the word, pair and search numbers, town, block, the at-cap flag, output bytes, rows and
 * checksum. These are followed by four unanswered tallies, the pair's coverage counts and capped
 * flag, the four town coverage fields and the newly listed texts. Lists of texts travel as hex
 * pieces joined by commas.
 */
#include "engine/journal/journalformat_p.h"
#include "engine/journal/journaltowns_p.h"

#include <charconv>
#include <sstream>

namespace lumio::journal_format {
namespace {

template <typename Number>
bool ToNumber(const std::string& text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Every number here must also be non-negative, so a negative count fails the whole record.
    return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

// Texts as hex joined by ",", "-" for none.
std::string HexList(const std::vector<std::string>& texts)
{
    if (texts.empty())
        return "-";
    std::string list;
    for (const std::string& text : texts) {
        if (!list.empty())
            list += ',';
        // An empty text goes out as "00", which reads back as one zero byte, not as an empty text;
        // Hex alone would give "-" for it.
        list += text.empty() ? std::string("00") : Hex(text);
    }
    return list;
}

bool FromHexList(const std::string& list, std::vector<std::string>& texts)
{
    texts.clear();
    if (list == "-")
        return true;
    std::size_t start = 0;
    while (true) {
        // For the last piece, comma is npos and substr takes the rest of the string, e.g.
        // "6162,63" gives two pieces, "6162" then "63".
        const std::size_t comma = list.find(',', start);
        std::string text;
        // A piece that decodes to nothing is refused, so a "-" inside a list or an empty piece
        // from ",," fails the list.
        if (!FromHex(list.substr(start, comma - start), text) || text.empty())
            return false;
        texts.push_back(std::move(text));
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

} // namespace

std::string TownRecordPayload(const JournalTownRecord& record)
{
    const PairCoverage& c = record.coverage;
    std::ostringstream out;
    // The checksum alone is hex; std::dec right after it keeps the tallies and counts that follow
    // in decimal.
    out << "town " << record.pairIndex << ' ' << record.searchNumber << ' ' << record.town << ' ' << record.block << ' '
        << (record.atCap ? 1 : 0) << ' ' << record.csvBytes << ' ' << record.rows << ' ' << std::hex
        << record.csvChecksum << std::dec << ' ' << record.unanswered.homePage << ' ' << record.unanswered.search << ' '
        << record.unanswered.placeDetail << ' ' << record.unanswered.postalCode << ' ' << c.listings << ' '
        << c.extraSearches << ' ' << c.extraListings << ' ' << (c.cappedInEveryOrder ? 1 : 0) << TownCoverageFields(c)
        << ' ' << HexList(record.newlyListed);
    return out.str();
}

bool ParseTownRecord(const std::vector<std::string>& f, JournalTownRecord& record)
{
    int atCap = 0;
    int capped = 0;
    // atCap and capped must be 0 or 1, negatives being refused by ToNumber already, and the
    // coverage fields must say Split.
    if (f.size() != 22 || f[0] != "town" || !ToNumber(f[1], record.pairIndex) || !ToNumber(f[2], record.searchNumber)
        || !ToNumber(f[3], record.town) || !ToNumber(f[4], record.block) || !ToNumber(f[5], atCap) || atCap > 1
        || !ToNumber(f[6], record.csvBytes) || !ToNumber(f[7], record.rows)
        || !ToNumber(f[9], record.unanswered.homePage) || !ToNumber(f[10], record.unanswered.search)
        || !ToNumber(f[11], record.unanswered.placeDetail) || !ToNumber(f[12], record.unanswered.postalCode)
        || !ToNumber(f[13], record.coverage.listings) || !ToNumber(f[14], record.coverage.extraSearches)
        || !ToNumber(f[15], record.coverage.extraListings) || !ToNumber(f[16], capped) || capped > 1
        || !ParseTownCoverageFields(f, 17, record.coverage) || record.coverage.split != TownSplit::Split
        || !FromHexList(f[21], record.newlyListed))
        return false;
    // Field 8 is read in base 16, matching std::hex in TownRecordPayload; its result decides the
    // return only after both flags are set.
    const auto [end, error] = std::from_chars(f[8].data(), f[8].data() + f[8].size(), record.csvChecksum, 16);
    record.atCap = atCap == 1;
    record.coverage.cappedInEveryOrder = capped == 1;
    return error == std::errc{} && end == f[8].data() + f[8].size();
}

std::string TownCoverageFields(const PairCoverage& coverage)
{
    // Coverage without a town split adds no fields, so its line is four fields shorter, which is
    // what the reader's 13- or 17-field pair records allow for.
    if (coverage.split == TownSplit::None)
        return {};
    std::ostringstream out;
    // Split goes out as 1 and NoTowns as 2, the only values ParseTownCoverageFields accepts.
    out << ' ' << (coverage.split == TownSplit::Split ? 1 : 2) << ' ' << coverage.townSearches << ' '
        << coverage.townListings << ' ' << HexList(coverage.townsAtCap);
    return out.str();
}

bool ParseTownCoverageFields(const std::vector<std::string>& f, std::size_t first, PairCoverage& coverage)
{
    int split = 0;
    // Needs at least four fields from `first`, not exactly four; the caller checks the line's full
    // count.
    if (f.size() < first + 4 || !ToNumber(f[first], split) || split < 1 || split > 2
        || !ToNumber(f[first + 1], coverage.townSearches) || !ToNumber(f[first + 2], coverage.townListings)
        || !FromHexList(f[first + 3], coverage.townsAtCap))
        return false;
    coverage.split = split == 1 ? TownSplit::Split : TownSplit::NoTowns;
    return true;
}

} // namespace lumio::journal_format
