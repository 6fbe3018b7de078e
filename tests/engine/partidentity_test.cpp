// The identity of a part of a split run: what is written reads back, and anything damaged
// is refused.
#include "casename.h"
#include "common/bytechecksum.h"
#include "engine/parts/partidentity.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <functional>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::TempDir;
using test::WriteFileBytes;

// Every field is set to something a careless format would lose: a length past 32 bits, a checksum
// with its top bit set, a listed place holding byte FF, a blank and a line feed, and names with
// blanks.
PartIdentity Sample()
{
    PartIdentity identity;
    identity.number = 2;
    identity.count = 3;
    identity.fingerprint = "0123456789abcdef";
    identity.complete = true;
    identity.csvBytes = 123456789012ull;
    identity.csvChecksum = 0xfedcba9876543210ull;
    identity.selectionKey = "00112233aabbccdd";
    identity.newOnly = true;
    identity.listedPlaces = {"abc-123_XY", std::string("g\xff i\n", 5)};
    identity.coverage = {{"新宿区", "ラーメン", {40, 3, 12, true, TownSplit::Split, 5, 20, {"一番町", "丸の内一丁目"}}},
                         {"千代田区", "和 食", {7, 0, 0, false, TownSplit::None, 0, 0, {}}}};
    return identity;
}

// Coverage is compared through its city, category, listings, extraSearches, extraListings and
// cappedInEveryOrder members.
void ExpectSame(const PartIdentity& read, const PartIdentity& written)
{
    EXPECT_EQ(read.number, written.number);
    EXPECT_EQ(read.count, written.count);
    EXPECT_EQ(read.fingerprint, written.fingerprint);
    EXPECT_EQ(read.complete, written.complete);
    EXPECT_EQ(read.csvBytes, written.csvBytes);
    EXPECT_EQ(read.csvChecksum, written.csvChecksum);
    EXPECT_EQ(read.selectionKey, written.selectionKey);
    EXPECT_EQ(read.newOnly, written.newOnly);
    EXPECT_EQ(read.listedPlaces, written.listedPlaces);
    ASSERT_EQ(read.coverage.size(), written.coverage.size());
    for (std::size_t k = 0; k < read.coverage.size(); ++k) {
        EXPECT_EQ(read.coverage[k].city, written.coverage[k].city);
        EXPECT_EQ(read.coverage[k].category, written.coverage[k].category);
        EXPECT_EQ(read.coverage[k].coverage.listings, written.coverage[k].coverage.listings);
        EXPECT_EQ(read.coverage[k].coverage.extraSearches, written.coverage[k].coverage.extraSearches);
        EXPECT_EQ(read.coverage[k].coverage.extraListings, written.coverage[k].coverage.extraListings);
        EXPECT_EQ(read.coverage[k].coverage.cappedInEveryOrder, written.coverage[k].coverage.cappedInEveryOrder);
    }
}

struct RoundTripCase {
    const char* name;
    std::function<void(PartIdentity&)> change;
};

class PartIdentityRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(PartIdentityRoundTrip, ReadsBackWhatWasWritten)
{
    PartIdentity identity = Sample();
    GetParam().change(identity);
    // The text round trip comes first, then the file round trip, where the identity sits beside
    // the CSV under its name with ".shard" appended.
    ExpectSame(ParsePartIdentity(PartIdentityText(identity)), identity);

    TempDir dir;
    ASSERT_TRUE(WritePartIdentity(dir / "part.csv", identity));
    EXPECT_EQ(PartIdentityPathFor(dir / "part.csv"), dir / "part.csv.shard");
    ExpectSame(ReadPartIdentity(dir / "part.csv"), identity);
}

// Each row changes one thing from the sample; the comma operator in the lambdas lets one statement
// set two fields, and LargestNumbers sets both 64-bit figures to all ones.
INSTANTIATE_TEST_SUITE_P(
    Table, PartIdentityRoundTrip,
    testing::Values(RoundTripCase{"Complete", [](PartIdentity&) {}},
                    RoundTripCase{"Started", [](PartIdentity& p) { p.complete = false, p.csvBytes = 0; }},
                    RoundTripCase{"OneOfOne", [](PartIdentity& p) { p.number = 1, p.count = 1; }},
                    RoundTripCase{"LastOfMany", [](PartIdentity& p) { p.number = 64, p.count = 64; }},
                    RoundTripCase{"LargestNumbers",
                                  [](PartIdentity& p) { p.csvBytes = p.csvChecksum = ~std::uint64_t{0}; }},
                    RoundTripCase{"ZeroChecksum", [](PartIdentity& p) { p.csvChecksum = 0; }},
                    RoundTripCase{"NoPlacesListed", [](PartIdentity& p) { p.listedPlaces.clear(); }},
                    RoundTripCase{"NoPairEnded", [](PartIdentity& p) { p.coverage.clear(); }},
                    RoundTripCase{"AllPlaces", [](PartIdentity& p) { p.newOnly = false; }},
                    RoundTripCase{"NoSelectionKey", [](PartIdentity& p) { p.selectionKey.clear(); }}),
    test::CaseName());

struct DamagedCase {
    const char* name;
    std::function<std::string(std::string)> damage;
};

// The text with its line that starts with `key` replaced by `payload`, under a checksum
// that holds, so that only the payload is wrong.
std::string WithLine(const std::string& text, const std::string& key, const std::string& payload)
{
    // Each line of the text ends in a blank and 16 lowercase hex digits of the ByteChecksum of its
    // payload; recomputing them here lets a rewritten line pass that check, so the parser must
    // refuse the payload itself.
    ByteChecksum sum;
    sum.Add(payload);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sum.Value()));
    // rfind(key, 0) == 0 tests whether the text begins with the key; otherwise the start is just
    // past the line feed before the first line that begins with it.
    const std::size_t start = text.rfind(key, 0) == 0 ? 0 : text.find("\n" + key) + 1;
    // Taking the rest from the next line feed keeps that line feed and every line after it.
    return text.substr(0, start) + payload + " " + hex + text.substr(text.find('\n', start));
}

// The rows below that rewrite a line damage its payload only: the same line rewritten
// with a good payload still reads.
TEST(PartIdentityText, LineRewrittenWithItsChecksumReads)
{
    PartIdentity other = Sample();
    other.number = 3;
    // Rewriting the part line as "part 3 3" must read back as the sample with number 3, showing
    // that WithLine alone breaks nothing.
    ExpectSame(ParsePartIdentity(WithLine(PartIdentityText(Sample()), "part ", "part 3 3")), other);
}

class DamagedPartIdentity : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPartIdentity, IsRefused)
{
    const std::string text = GetParam().damage(PartIdentityText(Sample()));
    // The parser refuses the text with PartIdentityError, and reading the same bytes from a file
    // must refuse it too.
    EXPECT_THROW(ParsePartIdentity(text), PartIdentityError) << text;

    TempDir dir;
    WriteFileBytes(dir / "part.csv.shard", text);
    try {
        ReadPartIdentity(dir / "part.csv");
        FAIL() << "accepted";
    } catch (const PartIdentityError& error) {
        // The file's error names the .shard path and says the file is damaged.
        EXPECT_NE(std::string(error.what()).find((dir / "part.csv.shard").string()), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("壊れています"), std::string::npos) << error.what();
    }
}

// Keys such as "place 6" and "pair e6" pick the first line whose payload begins with those
// characters; places and pairs are written in hex, so an odd number of digits, place counts that
// differ from the two listed, or a capped flag of 2 must all be refused.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedPartIdentity,
    testing::Values(
        DamagedCase{"Empty", [](std::string) { return std::string(); }},
        DamagedCase{"CutInALine", [](std::string text) { return text.substr(0, text.size() - 5); }},
        DamagedCase{"LastLineMissing",
                    [](std::string text) { return text.substr(0, text.rfind('\n', text.size() - 2) + 1); }},
        DamagedCase{"NoFinalLineFeed", [](std::string text) { return text.substr(0, text.size() - 1); }},
        DamagedCase{"ByteChanged", [](std::string text) { return text.replace(text.find("part 2"), 6, "part 1"); }},
        DamagedCase{"ChecksumsInCapitals",
                    [](std::string text) {
                        // The last 16 characters before each line feed are the checksum digits;
                        // turning them to capitals must be refused, so only lowercase hex is read.
                        for (std::size_t end = text.find('\n'); end != std::string::npos;
                             end = text.find('\n', end + 1))
                            for (std::size_t at = end - 16; at < end; ++at)
                                text[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
                        return text;
                    }},
        DamagedCase{"TwoBlanksBetweenWords", [](std::string text) { return WithLine(text, "complete", "complete  1"); }},
        DamagedCase{"BlankAtTheEndOfTheWords", [](std::string text) { return WithLine(text, "selection", "selection "); }},
        DamagedCase{"CoveredPairNeitherCappedNorNot",
                    [](std::string text) { return WithLine(text, "pair e6", "pair 41 42 40 3 12 2"); }},
        DamagedCase{"MorePlacesCountedThanListed",
                    [](std::string text) { return WithLine(text, "places ", "places 3"); }},
        DamagedCase{"FewerPlacesCountedThanListed",
                    [](std::string text) { return WithLine(text, "places ", "places 1"); }},
        DamagedCase{"PlaceOfOddHexDigits", [](std::string text) { return WithLine(text, "place 6", "place 616"); }},
        DamagedCase{"NewOnlyNeitherZeroNorOne",
                    [](std::string text) { return WithLine(text, "new-only", "new-only 2"); }},
        DamagedCase{"LineAfterTheEnd", [](std::string text) { return text + text.substr(0, text.find('\n') + 1); }},
        DamagedCase{"CarriageReturns",
                    [](std::string text) {
                        // Inserts a CR before each LF and steps past both, so each line ends CR
                        // LF.
                        for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
                            text.insert(at, "\r");
                        return text;
                    }},
        DamagedCase{"EarlierFormat",
                    [](std::string text) { return WithLine(text, "lumiomap-part", "lumiomap-part 1"); }},
        DamagedCase{"OtherMagic",
                    [](std::string text) { return WithLine(text, "lumiomap-part", "lumiomap-journal 1"); }},
        DamagedCase{"NumberZero", [](std::string text) { return WithLine(text, "part ", "part 0 3"); }},
        DamagedCase{"NumberPastCount", [](std::string text) { return WithLine(text, "part ", "part 4 3"); }},
        DamagedCase{"NegativeNumber", [](std::string text) { return WithLine(text, "part ", "part -1 3"); }},
        DamagedCase{"NumberNotDigits", [](std::string text) { return WithLine(text, "part ", "part 2x 3"); }},
        DamagedCase{"CountMissing", [](std::string text) { return WithLine(text, "part ", "part 2"); }},
        DamagedCase{"FingerprintNotHex", [](std::string text) { return WithLine(text, "job ", "job 0123-zz"); }},
        DamagedCase{"FingerprintMissing", [](std::string text) { return WithLine(text, "job ", "job"); }},
        DamagedCase{"CompleteNotAFlag", [](std::string text) { return WithLine(text, "complete ", "complete yes"); }},
        DamagedCase{"LengthNegative",
                    [](std::string text) { return WithLine(text, "csv ", "csv -5 fedcba9876543210"); }},
        DamagedCase{"ChecksumShort", [](std::string text) { return WithLine(text, "csv ", "csv 5 fedcba98"); }},
        DamagedCase{"LinesSwapped",
                    [](std::string text) {
                        // The second and third lines swap places, each with its checksum intact,
                        // so the refusal can come only from their order.
                        const std::size_t first = text.find('\n') + 1;
                        const std::size_t second = text.find('\n', first) + 1;
                        const std::size_t third = text.find('\n', second) + 1;
                        return text.substr(0, first) + text.substr(second, third - second)
                             + text.substr(first, second - first) + text.substr(third);
                    }},
        DamagedCase{"TooLong", [](std::string text) { return text + std::string(5000, 'x'); }}),
    test::CaseName());

TEST(PartIdentityFile, MissingPipeAndFolderAreRefusedWithoutWaiting)
{
    TempDir dir;
    // Each refusal must name the .shard path and carry the reason given.
    const auto refused = [](const std::filesystem::path& csv, const char* why) {
        try {
            ReadPartIdentity(csv);
            ADD_FAILURE() << "accepted " << csv;
        } catch (const PartIdentityError& error) {
            EXPECT_NE(std::string(error.what()).find(PartIdentityPathFor(csv).string()), std::string::npos);
            EXPECT_NE(std::string(error.what()).find(why), std::string::npos) << error.what();
        }
    };
    refused(dir / "none.csv", "ありません");
    // A FIFO with no writer would block a plain open for reading, so this line of the test only
    // returns if the pipe is refused without being read.
    ASSERT_EQ(::mkfifo(PartIdentityPathFor(dir / "pipe.csv").c_str(), 0600), 0);
    refused(dir / "pipe.csv", "通常のファイルではありません");
    // A directory at the .shard path is refused with the same message as the pipe.
    std::filesystem::create_directory(PartIdentityPathFor(dir / "folder.csv"));
    refused(dir / "folder.csv", "通常のファイルではありません");
}

} // namespace
} // namespace lumio
