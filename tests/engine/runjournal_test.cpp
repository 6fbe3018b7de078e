// The run journal: what is written reads back, a line cut by a crash is no record, and a
// journal that cannot be continued says why.
#include "common/bytechecksum.h"
#include "engine/journal/lastrun.h"
#include "engine/journal/resumejob.h"
#include "engine/journal/runjournal.h"
#include "engine/output/csvwriter.h"
#include "fixture.h"

#include "tempdir.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Every option is set away from its default, and one node text is empty and another holds a quote
// and a space; reading back must keep them all as written.
HarvestJob SampleJob(const std::filesystem::path& output)
{
    HarvestJob job;
    job.outputPath = output;
    job.categoryIndexList = "1,2,";
    job.nodeTexts = {" 麺", " ラーメン", "", " そば\"x y"};
    job.payPayOnly = true;
    job.sortIndex = 2;
    job.uniqueRows = true;
    job.shardNumber = 2;
    job.shardCount = 2;
    // Prefecture index 13 and its name, with ticked positions 0 and 4.
    job.area = {13, "東京都", {{0, "千代田区"}, {4, "新宿区"}}};
    return job;
}

// `bytes`: the file's length past its header.
JournalPairRecord Record(std::size_t index, std::uint64_t bytes, int rows)
{
    JournalPairRecord record;
    record.pairIndex = index;
    // csvBytes counts from the file's first byte, so the header length is added: Record(1, 700, 5)
    // gives HeaderOnlyBytes() + 700.
    record.csvBytes = HeaderOnlyBytes() + bytes;
    // A distinct made-up checksum per index, not that of any file.
    record.csvChecksum = 0x0123456789abcdefull + index;
    record.rows = rows;
    // placeDetail equals the index, so each record's unanswered count can be told apart.
    record.unanswered.placeDetail = static_cast<int>(index);
    return record;
}

class RunJournalTest : public testing::Test {
protected:
    std::filesystem::path Output() const { return dir_.Path() / "out.csv"; }
    // The journal's path is derived from the output path.
    std::filesystem::path Journal() const { return JournalPathFor(Output()); }

    // A journal with a head and two records.
    void WriteTwoRecords()
    {
        JournalWriter writer;
        // Begin writes the head from the job and its area lines; each Append adds one record with
        // index, length and rows all rising, as the reader requires.
        ASSERT_TRUE(writer.Begin(SampleJob(Output()), {"1,A,1,2", "2,新宿区,3,4"}, {}));
        ASSERT_TRUE(writer.Append(Record(0, 300, 2)));
        ASSERT_TRUE(writer.Append(Record(1, 700, 5)));
    }

    TempDir dir_;
};

TEST_F(RunJournalTest, ReadsBackWhatWasWritten)
{
    WriteTwoRecords();
    const std::optional<RunJournal> journal = ReadJournal(Output());
    ASSERT_TRUE(journal);
    const HarvestJob expected = SampleJob(Output());
    // The journal carries the version of the program that wrote it.
    EXPECT_EQ(journal->programVersion, ProgramVersion());
    EXPECT_EQ(journal->job.outputPath, Output());
    EXPECT_EQ(journal->job.categoryIndexList, expected.categoryIndexList);
    EXPECT_EQ(journal->job.nodeTexts, expected.nodeTexts);
    EXPECT_EQ(journal->job.payPayOnly, expected.payPayOnly);
    EXPECT_EQ(journal->job.sortIndex, expected.sortIndex);
    EXPECT_EQ(journal->job.uniqueRows, expected.uniqueRows);
    EXPECT_EQ(journal->job.shardNumber, expected.shardNumber);
    EXPECT_EQ(journal->job.shardCount, expected.shardCount);
    EXPECT_EQ(journal->job.area.prefectureIndex, expected.area.prefectureIndex);
    EXPECT_EQ(journal->job.area.prefectureName, expected.area.prefectureName);
    ASSERT_EQ(journal->job.area.ticked.size(), 2u);
    EXPECT_EQ(journal->job.area.ticked[1].position, 4);
    EXPECT_EQ(journal->job.area.ticked[1].text, "新宿区");
    EXPECT_EQ(journal->areaLines, (std::vector<std::string>{"1,A,1,2", "2,新宿区,3,4"}));
    ASSERT_EQ(journal->done.size(), 2u);
    EXPECT_EQ(journal->done[1].pairIndex, 1u);
    EXPECT_EQ(journal->done[1].csvBytes, HeaderOnlyBytes() + 700);
    EXPECT_EQ(journal->done[1].csvChecksum, 0x0123456789abcdefull + 1);
    EXPECT_EQ(journal->done[1].rows, 5);
    EXPECT_EQ(journal->done[1].unanswered.placeDetail, 1);
}

// The job's texts are UTF-8; the journal holds them in code page 932, as every journal
// written before, so that either reads the other.
TEST_F(RunJournalTest, HoldsTheTextsInCodePage932)
{
    WriteTwoRecords();
    const std::string text = ReadFileBytes(Journal());
    // Hex of each byte, high nibble first in lowercase; the expected fields are the hex of the
    // Shift_JIS bytes, set off by spaces.
    const auto hex = [](const std::string& bytes) {
        std::string digits;
        for (const unsigned char c : bytes) {
            digits += "0123456789abcdef"[c >> 4];
            digits += "0123456789abcdef"[c & 15];
        }
        return digits;
    };
    EXPECT_NE(text.find(" " + hex(test::Sjis("東京都")) + " "), std::string::npos) << text;
    // A tick line holds the position, then the text.
    EXPECT_NE(text.find("\ntick 4 " + hex(test::Sjis("新宿区")) + " "), std::string::npos) << text;
    EXPECT_NE(text.find("\nnode " + hex(test::Sjis(" ラーメン")) + " "), std::string::npos) << text;
    EXPECT_NE(text.find("\narea " + hex(test::Sjis("2,新宿区,3,4")) + " "), std::string::npos) << text;
}

TEST_F(RunJournalTest, NoJournalIsNone)
{
    // A missing journal reads as no journal, not as an error.
    EXPECT_FALSE(ReadJournal(Output()));
}

// Whatever a crash or a power loss leaves at the end, the records before it stand.
TEST_F(RunJournalTest, DamagedTailEndsTheRecords)
{
    struct Row {
        const char* name;
        std::size_t cutFromEnd; // bytes of the file taken away
        std::string appended;   // then these added
        std::size_t records;
    };
    // HalfALine cuts 12 bytes, leaving part of the second record, which is dropped; BadChecksum
    // adds a line shaped like a record for pair 2 that is not accepted.
    const Row rows[] = {
        {"Whole", 0, "", 2},
        {"LastLineWithoutItsEnd", 1, "", 1},
        {"HalfALine", 12, "", 1},
        {"GarbageAfter", 0, std::string(20, '\0'), 2},
        {"BadChecksum", 0, "pair 2 900 6 0 0 0 0 0123456789abcdef\n", 2},
        {"LineThatIsNoRecord", 0, "hello\n", 2},
    };
    for (const Row& row : rows) {
        // Rewritten each round, so every row starts from the same two records.
        WriteTwoRecords();
        std::string bytes = ReadFileBytes(Journal());
        bytes.resize(bytes.size() - row.cutFromEnd);
        WriteFileBytes(Journal(), bytes + row.appended);
        const std::optional<RunJournal> journal = ReadJournal(Output());
        ASSERT_TRUE(journal) << row.name;
        EXPECT_EQ(journal->done.size(), row.records) << row.name;
    }
}

TEST_F(RunJournalTest, DamagedHeadIsAnError)
{
    WriteTwoRecords();
    std::string bytes = ReadFileBytes(Journal());
    // Damages byte 3, a byte inside the job line and the first byte of the begin line; x becomes y
    // and anything else x, so the byte always changes.
    for (const std::size_t at : {std::size_t{3}, bytes.find("job") + 5, bytes.find("begin")}) {
        std::string damaged = bytes;
        damaged[at] = damaged[at] == 'x' ? 'y' : 'x';
        WriteFileBytes(Journal(), damaged);
        EXPECT_THROW(ReadJournal(Output()), JournalError) << at;
    }
    // A head cut before its begin line throws too: unlike a damaged tail, a bad head leaves
    // nothing to continue.
    WriteFileBytes(Journal(), bytes.substr(0, bytes.find("begin")));
    EXPECT_THROW(ReadJournal(Output()), JournalError);
}

// Records that no run could have written are a damaged journal, not a place to continue.
TEST_F(RunJournalTest, RecordsOutOfRangeAreADamagedJournal)
{
    struct Row {
        const char* name;
        std::vector<JournalPairRecord> records;
    };
    JournalPairRecord intoTheHeader = Record(0, 0, 0);
    // One byte short of the header, a length no written file could have.
    intoTheHeader.csvBytes = HeaderOnlyBytes() - 1;
    // Each row breaks one order the reader requires: a skipped, backward or repeated index, a
    // length or row count that falls, or rows that grow with no bytes added.
    const Row rows[] = {
        {"PastThePairs", {Record(0, 100, 1), Record(2, 200, 2)}},
        {"IndexThatWraps", {Record(1, 100, 1), Record(0, 200, 2)}},
        {"SameIndexTwice", {Record(0, 100, 1), Record(0, 200, 2)}},
        {"LengthFalls", {Record(0, 200, 1), Record(1, 100, 2)}},
        {"RowsFall", {Record(0, 100, 2), Record(1, 200, 1)}},
        {"RowsWithoutBytes", {Record(0, 100, 1), Record(1, 100, 2)}},
        {"LengthInsideTheHeader", {intoTheHeader}},
    };
    for (const Row& row : rows) {
        JournalWriter writer;
        ASSERT_TRUE(writer.Begin(SampleJob(Output()), {"1,A,1,2", "2,新宿区,3,4"}, {})) << row.name;
        for (const JournalPairRecord& record : row.records)
            ASSERT_TRUE(writer.Append(record)) << row.name;
        EXPECT_THROW(ReadJournal(Output()), JournalError) << row.name;
    }
}

TEST_F(RunJournalTest, ResumeProblems)
{
    // The header line, CRLF and 700 bytes, so its length past the header matches Record(0, 700,
    // 2).
    const std::string file = std::string(CsvHeaderLine()) + "\r\n" + std::string(700, 'x');
    ByteChecksum written;
    written.Add(file);
    JournalWriter writer;
    ASSERT_TRUE(writer.Begin(SampleJob(Output()), {"1,A,1,2", "2,新宿区,3,4"}, {}));
    JournalPairRecord record = Record(0, 700, 2);
    // The checksum of the whole file replaces the made-up one, so the record matches this file
    // exactly.
    record.csvChecksum = written.Value();
    ASSERT_TRUE(writer.Append(record));
    RunJournal journal = *ReadJournal(Output());
    // No output file yet.
    EXPECT_NE(ResumeProblem(journal).find("見つからない"), std::string::npos);
    WriteFileBytes(Output(), file.substr(0, file.size() - 1));
    // One byte shorter than recorded.
    EXPECT_NE(ResumeProblem(journal).find("短い"), std::string::npos);
    WriteFileBytes(Output(), file);
    EXPECT_EQ(ResumeProblem(journal), "");
    // Longer is fine: the rows of a pair that had not ended are cut off again.
    WriteFileBytes(Output(), file + "\"more\"\r\n");
    EXPECT_EQ(ResumeProblem(journal), "");
    // A BOM in front or byte 40 changed to 'y': the recorded length is there but its bytes differ.
    for (const std::string& other : {"\xEF\xBB\xBF" + file, file.substr(0, 40) + "y" + file.substr(41)}) {
        WriteFileBytes(Output(), other);
        EXPECT_NE(ResumeProblem(journal).find("一致しない"), std::string::npos);
    }
    WriteFileBytes(Output(), file);
    // A journal from another program version is refused, with that version in the reason.
    journal.programVersion = "0.0.1";
    EXPECT_NE(ResumeProblem(journal).find("0.0.1"), std::string::npos);
}

TEST_F(RunJournalTest, LastRunIsTheOneWhoseJournalIsThere)
{
    const std::filesystem::path settings = dir_.Path() / "lmp.ini";
    EXPECT_FALSE(InterruptedLastRun(settings));
    // Records the output path in the settings file; InterruptedLastRun gives it back only while
    // that output's journal exists.
    ASSERT_TRUE(RecordLastRun(settings, Output()));
    EXPECT_FALSE(InterruptedLastRun(settings)); // no journal yet
    WriteTwoRecords();
    EXPECT_EQ(InterruptedLastRun(settings), Output());
    JournalWriter finished;
    ASSERT_TRUE(finished.Begin(SampleJob(Output()), {}, {}));
    // Begin creates the journal and Remove deletes it, so no interrupted run is left.
    finished.Remove();
    EXPECT_FALSE(InterruptedLastRun(settings));
}

} // namespace
} // namespace lumio
