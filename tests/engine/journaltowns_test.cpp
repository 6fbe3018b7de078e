// The journal's town records: they read back as written, keep to the order a run writes
// them in (or the journal is damaged), and the last one is where a continued run starts.
#include "common/bytechecksum.h"
#include "engine/journal/resumejob.h"
#include "engine/journal/runjournal.h"
#include "engine/output/csvwriter.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace lumio {
namespace {

// Three cities under one category: three pairs, the town search on.
HarvestJob TownJob(const std::filesystem::path& output)
{
    HarvestJob job;
    job.outputPath = output;
    job.categoryIndexList = "1,";
    job.nodeTexts = {" M", " R"};
    job.townSearch = true;
    return job;
}

const std::vector<std::string> kAreaLines = {"1,A,1,2", "2,B,3,4", "3,C,5,6"};

// `bytes`: the file's length past its header.
JournalPairRecord Pair(std::size_t index, std::uint64_t bytes, int rows)
{
    JournalPairRecord record;
    record.pairIndex = index;
    record.csvBytes = HeaderOnlyBytes() + bytes;
    record.rows = rows;
    return record;
}

JournalTownRecord Town(std::size_t pair, int number, std::uint64_t bytes, int rows)
{
    JournalTownRecord record;
    record.pairIndex = pair;
    record.searchNumber = number;
    record.town = static_cast<std::size_t>(number);
    record.csvBytes = HeaderOnlyBytes() + bytes;
    record.rows = rows;
    record.coverage.split = TownSplit::Split;
    record.coverage.townSearches = number;
    return record;
}

using Record = std::variant<JournalPairRecord, JournalTownRecord>;

// The journal's text with `records` in this order after its head.
std::string JournalOf(const std::vector<Record>& records)
{
    const HarvestJob job = TownJob("out.csv");
    const std::string head = JournalText(job, kAreaLines, {});
    std::string text = head;
    for (const Record& record : records) {
        const std::string whole = std::holds_alternative<JournalPairRecord>(record)
                                    ? JournalText(job, kAreaLines, {std::get<JournalPairRecord>(record)})
                                    : JournalText(job, kAreaLines, {}, {std::get<JournalTownRecord>(record)});
        text += whole.substr(head.size());
    }
    return text;
}

// The text of `journal` written again: the same bytes as the text it was read from when
// no field was lost or changed on the way.
std::string WrittenAgain(const RunJournal& journal)
{
    return JournalText(journal.job, journal.areaLines, journal.done, journal.openPair);
}

TEST(JournalTowns, TownRecordsReadBackAsWritten)
{
    // Record 0: the pair's own searches are done, nothing of the towns yet.
    JournalTownRecord first = Town(1, 0, 500, 40);
    first.coverage.cappedInEveryOrder = true;
    first.newlyListed = {"GAAA", "GAAB"};
    // A later one: a town's block at the cap, ids and names that need their hex.
    JournalTownRecord later = Town(1, 7, 900, 52);
    later.town = 4;
    later.block = 2;
    later.atCap = true;
    later.csvChecksum = 0xffffffffffffffffull;
    later.unanswered = {1, 2, 3, 4};
    later.coverage.townListings = 12;
    later.coverage.townsAtCap = {"西新宿一丁目", "歌舞伎町", "x y,z"};
    later.newlyListed = {"G X", "https://example.invalid/place?gid=G,1", "\xff"};

    const std::string text = JournalText(TownJob("out.csv"), kAreaLines, {Pair(0, 300, 30)}, {first, later});
    const RunJournal journal = ParseJournal(text, "out.csv");
    ASSERT_EQ(journal.done.size(), 1u);
    ASSERT_EQ(journal.openPair.size(), 2u);
    EXPECT_EQ(WrittenAgain(journal), text);
    const JournalTownRecord& zero = journal.openPair[0];
    EXPECT_TRUE(zero.coverage.cappedInEveryOrder);
    EXPECT_EQ(zero.newlyListed, first.newlyListed);
    const JournalTownRecord& read = journal.openPair[1];
    EXPECT_EQ(read.searchNumber, 7);
    EXPECT_EQ(read.town, 4u);
    EXPECT_EQ(read.block, 2);
    EXPECT_TRUE(read.atCap);
    EXPECT_EQ(read.csvChecksum, later.csvChecksum);
    EXPECT_EQ(read.coverage.townsAtCap, later.coverage.townsAtCap);
    EXPECT_EQ(read.newlyListed, later.newlyListed);
}

TEST(JournalTowns, PairRecordsKeepTheirTownCoverage)
{
    std::vector<JournalPairRecord> done = {Pair(0, 300, 30), Pair(1, 400, 31), Pair(2, 500, 32)};
    done[0].coverage = {40, 3, 5, true, TownSplit::Split, 9, 21, {"西新宿一丁目", "TOWNC"}};
    done[1].coverage = {40, 0, 0, false, TownSplit::NoTowns, 0, 0, {}};
    done[2].coverage = {12, 0, 0, false, TownSplit::None, 0, 0, {}};
    const std::string text = JournalText(TownJob("out.csv"), kAreaLines, done);
    const RunJournal journal = ParseJournal(text, "out.csv");
    ASSERT_EQ(journal.done.size(), done.size());
    EXPECT_EQ(WrittenAgain(journal), text);
    for (std::size_t k = 0; k < done.size(); ++k) {
        SCOPED_TRACE("pair " + std::to_string(k));
        const PairCoverage& read = journal.done[k].coverage;
        EXPECT_EQ(read.split, done[k].coverage.split);
        EXPECT_EQ(read.townSearches, done[k].coverage.townSearches);
        EXPECT_EQ(read.townsAtCap, done[k].coverage.townsAtCap);
    }
}

// Town records as a run writes them: rising numbers within the pair being split, before
// that pair's own record and after the record of the pair before it.
TEST(JournalTowns, RecordsOutOfOrderAreADamagedJournal)
{
    struct Row {
        const char* name;
        std::vector<Record> records;
        bool damaged;
        std::size_t done = 0; // when not damaged: the records read
        std::size_t open = 0;
    };
    const Row rows[] = {
        {"PairEndsAfterItsTowns", {Town(0, 0, 0, 0), Town(0, 1, 100, 2), Pair(0, 100, 2)}, false, 1, 0},
        {"NextPairSplitAfterAnEnd",
         {Pair(0, 100, 1), Town(1, 0, 200, 2), Town(1, 1, 300, 3), Pair(1, 300, 3), Town(2, 0, 300, 3)},
         false,
         2,
         1},
        {"TownNumberRepeats", {Town(0, 0, 0, 0), Town(0, 1, 100, 1), Town(0, 1, 200, 2)}, true},
        {"TownNumberFalls", {Town(0, 0, 0, 0), Town(0, 2, 100, 1), Town(0, 1, 200, 2)}, true},
        {"TownOfThePairJustEnded", {Town(0, 0, 0, 0), Pair(0, 100, 1), Town(0, 1, 200, 2)}, true},
        {"TownOfAnEarlierPair", {Pair(1, 100, 1), Town(0, 0, 200, 2)}, true},
        {"PairAfterTownsOfAnother", {Town(0, 0, 0, 0), Town(0, 1, 100, 1), Pair(1, 200, 2)}, true},
        {"TownsOfTwoPairsWithoutAnEnd", {Town(0, 0, 0, 0), Town(1, 1, 100, 1)}, true},
        {"TownPastThePairs", {Town(3, 0, 0, 0)}, true},
        {"TownLengthFalls", {Town(0, 0, 200, 2), Town(0, 1, 100, 3)}, true},
        {"TownRowsWithoutBytes", {Town(0, 0, 100, 1), Town(0, 1, 100, 2)}, true},
        {"PairShorterThanItsTowns", {Town(0, 0, 100, 1), Town(0, 1, 300, 3), Pair(0, 200, 3)}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = JournalOf(row.records);
        if (row.damaged) {
            EXPECT_THROW(ParseJournal(text, "out.csv"), JournalError);
            continue;
        }
        const RunJournal journal = ParseJournal(text, "out.csv");
        EXPECT_EQ(journal.done.size(), row.done);
        EXPECT_EQ(journal.openPair.size(), row.open);
    }
}

// A town line a crash cut short is no record: the town records before it stand.
TEST(JournalTowns, TornLastTownLineIsDropped)
{
    const std::string whole = JournalOf({Pair(0, 100, 1), Town(1, 0, 100, 1), Town(1, 1, 200, 2)});
    const std::size_t lastLine = whole.rfind('\n', whole.size() - 2) + 1;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"WithoutItsLineFeed", whole.substr(0, whole.size() - 1)},
        {"HalfALineThenALineFeed", whole.substr(0, lastLine + (whole.size() - lastLine) / 2) + "\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const RunJournal journal = ParseJournal(text, "out.csv");
        ASSERT_EQ(journal.done.size(), 1u);
        ASSERT_EQ(journal.openPair.size(), 1u);
        EXPECT_EQ(journal.openPair[0].searchNumber, 0);
    }
    EXPECT_EQ(ParseJournal(whole, "out.csv").openPair.size(), 2u);
}

// A run stopped among the town searches continues from the last town record: the file
// is cut back to its length and must have its checksum.
TEST(JournalTowns, TheLastTownRecordIsWhereARunContinues)
{
    test::TempDir dir;
    const std::filesystem::path output = dir / "out.csv";
    const std::string file = std::string(CsvHeaderLine()) + "\r\n" + std::string(700, 'x');
    const auto checksumOf = [&](std::size_t length) {
        ByteChecksum sum;
        sum.Add(std::string_view(file).substr(0, length));
        return sum.Value();
    };
    JournalPairRecord ended = Pair(0, 300, 3);
    ended.csvChecksum = checksumOf(ended.csvBytes);
    std::vector<JournalTownRecord> open = {Town(1, 0, 300, 3), Town(1, 1, 500, 5), Town(1, 2, 600, 7)};
    for (JournalTownRecord& town : open)
        town.csvChecksum = checksumOf(town.csvBytes);

    JournalWriter writer;
    ASSERT_TRUE(writer.Begin(TownJob(output), kAreaLines, {ended}, {open[0], open[1]}));
    ASSERT_TRUE(writer.Append(open[2]));
    const RunJournal journal = *ReadJournal(output);
    ASSERT_EQ(journal.openPair.size(), 3u);
    const ResumePoint point{journal.areaLines, journal.done, journal.openPair};
    EXPECT_EQ(ResumeLength(point), open[2].csvBytes);
    EXPECT_EQ(ResumeRows(point), 7);
    EXPECT_EQ(ExpectedChecksum(point), open[2].csvChecksum);
    EXPECT_EQ(SummarizeJournal(journal).rows, 7);

    // Long enough for the pair that ended, short of the last town search: not continued.
    test::WriteFileBytes(output, file.substr(0, open[2].csvBytes - 1));
    EXPECT_NE(ResumeProblem(journal).find("短い"), std::string::npos);
    test::WriteFileBytes(output, file.substr(0, open[2].csvBytes));
    EXPECT_EQ(ResumeProblem(journal), "");
    test::WriteFileBytes(output, file.substr(0, open[2].csvBytes - 1) + "y");
    EXPECT_NE(ResumeProblem(journal).find("一致しない"), std::string::npos);
}

} // namespace
} // namespace lumio
