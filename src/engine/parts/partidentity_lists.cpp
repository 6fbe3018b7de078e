/*
 * Writes and parses the two lists that end an identity: the places listed and the coverage of each
 * pair. Each list is a count line followed by that many item lines. Place ids and the city and
 * category of each pair are hex-encoded, so that any bytes stay a single word. Both parsers take
 * the text by reference and shorten it, so they must be called in the order the lists are written,
 * places before coverage.
 */
#include "engine/journal/journaltowns_p.h"
#include "engine/parts/partidentity_p.h"

namespace lumio::part_text {
namespace {

// The count of a list's lines; every line of a list takes at least `leastLineBytes`, so a
// count beyond what the rest of the text can hold is a lie.
std::size_t ListCount(std::string_view& text, std::string_view key, std::size_t leastLineBytes)
{
    const auto fields = NextFields(text);
    Expect(fields, key, 2);
    std::size_t count = 0;
    // A count is refused when the remaining text cannot hold that many lines. For example, with
    // 240 bytes left and 24 bytes the least per line, any count above 10 is refused. This check
    // runs before reserve, so a damaged count cannot request a huge allocation.
    if (!ToNumber(fields[1], count) || count > text.size() / leastLineBytes)
        Damaged("形式が違います");
    return count;
}

} // namespace

std::string PlacesText(const std::vector<std::string>& places)
{
    std::string text = Line("places " + std::to_string(places.size()));
    for (const std::string& place : places)
        text += Line("place " + HexBytes(place));
    return text;
}

std::vector<std::string> ParsePlaces(std::string_view& text)
{
    const std::size_t count = ListCount(text, "places", 24);
    std::vector<std::string> places;
    places.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const auto fields = NextFields(text);
        Expect(fields, "place", 2);
        std::string place;
        // The hex length is checked before decoding, so an id longer than kMostPlaceIdBytes is
        // refused without being decoded.
        if (fields[1].size() > 2 * kMostPlaceIdBytes || !FromHexBytes(fields[1], place))
            Damaged("形式が違います");
        places.push_back(std::move(place));
    }
    return places;
}

std::string CoverageText(const std::vector<CoveredPair>& pairs)
{
    std::string text = Line("coverage " + std::to_string(pairs.size()));
    for (const CoveredPair& pair : pairs) {
        const PairCoverage& c = pair.coverage;
        // The six base words are followed by whatever the journal format's town fields add.
        // ParseCoverage accepts lines of either 7 words or 11 words, where the last four are those
        // town fields.
        text += Line("pair " + HexBytes(pair.city) + " " + HexBytes(pair.category) + " " + std::to_string(c.listings)
                     + " " + std::to_string(c.extraSearches) + " " + std::to_string(c.extraListings) + " "
                     + (c.cappedInEveryOrder ? "1" : "0") + journal_format::TownCoverageFields(c));
    }
    return text;
}

std::vector<CoveredPair> ParseCoverage(std::string_view& text)
{
    const std::size_t count = ListCount(text, "coverage", 32);
    std::vector<CoveredPair> pairs;
    pairs.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const auto fields = NextFields(text);
        // A 7-word line is checked through Expect. An 11-word line checks its key by hand and
        // reads the town fields from word 7 onward. Any other word count fails Expect.
        if (fields.size() != 11)
            Expect(fields, "pair", 7);
        CoveredPair pair;
        PairCoverage& c = pair.coverage;
        if (fields.size() == 11) {
            const std::vector<std::string> town(fields.begin() + 7, fields.end());
            if (fields[0] != "pair" || !journal_format::ParseTownCoverageFields(town, 0, c))
                Damaged("形式が違います");
        }
        // Checks and reads the six base words, which both line shapes share.
        if (!FromHexBytes(fields[1], pair.city) || !FromHexBytes(fields[2], pair.category)
            || !ToNumber(fields[3], c.listings) || !ToNumber(fields[4], c.extraSearches)
            || !ToNumber(fields[5], c.extraListings) || (fields[6] != "0" && fields[6] != "1"))
            Damaged("形式が違います");
        c.cappedInEveryOrder = fields[6] == "1";
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

} // namespace lumio::part_text
