// The output file of a run, case by case: what is on disk afterwards, what failure is
// told, and that a file another run holds or that does not fit is never touched.
#include "common/bytechecksum.h"
#include "engine/journal/runjournal.h"
#include "engine/output/outputfile.h"

#include "tempdir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>

namespace lumio {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

std::string Header()
{
    // Every line of the file, the header included, ends in CR LF.
    return std::string(CsvHeaderLine()) + "\r\n";
}

PlaceRow Row(const std::string& name)
{
    PlaceRow row;
    row[kColName] = name;
    return row;
}

std::string Line(const std::string& name)
{
    return FormatCsvRow(Row(name)) + "\r\n";
}

// The same ByteChecksum OutputFile keeps, taken over the whole of the bytes, so an expected file
// can be compared with file.Checksum().
std::uint64_t ChecksumOf(const std::string& bytes)
{
    ByteChecksum checksum;
    checksum.Add(bytes);
    return checksum.Value();
}

struct OutputCase {
    const char* name;
    // An empty `before` means no file is written before the case runs.
    std::string before; // the file before ("" : none)
    std::function<std::optional<OutputFile::Problem>(OutputFile&, const std::filesystem::path&)> open;
    RunFailure failure; // what opening tells
    std::string after;  // the file after two rows (or the refusal)
};

std::vector<OutputCase> Cases()
{
    // `kept` is a header and one row: the length, checksum and row count a continued run is given
    // describe these bytes.
    const std::string kept = Header() + Line("A");
    const auto create = [](OutputFile& file, const std::filesystem::path& path) { return file.Create(path); };
    const auto continueAt = [](std::uint64_t length, std::uint64_t checksum, int rows) {
        return [=](OutputFile& file, const std::filesystem::path& path) {
            return file.Continue(path, length, checksum, rows);
        };
    };
    // A continue must find the recorded length and checksum at the file's start: a half row past
    // them is cut away, while a file one byte short, a leading BOM that shifts the bytes, or no
    // file at all is refused and left as it was.
    return {
        {"NewFile", "", create, RunFailure::None, Header() + Line("x") + Line("y")},
        {"OverAnOldFile", "old bytes that go", create, RunFailure::None, Header() + Line("x") + Line("y")},
        {"ContinuedWhereRecorded", kept + "\"half a ro", continueAt(kept.size(), ChecksumOf(kept), 1), RunFailure::None,
         kept + Line("x") + Line("y")},
        {"ContinuedShorterThanRecorded", kept, continueAt(kept.size() + 1, ChecksumOf(kept), 1),
         RunFailure::ResumeRefused, kept},
        {"ContinuedWithOtherBytes", "\xEF\xBB\xBF" + kept, continueAt(kept.size(), ChecksumOf(kept), 1),
         RunFailure::ResumeRefused, "\xEF\xBB\xBF" + kept},
        {"ContinuedWithoutAFile", "", continueAt(kept.size(), ChecksumOf(kept), 1), RunFailure::ResumeRefused, ""},
    };
}

class OutputFileCase : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputFileCase, LeavesWhatTheCaseSays)
{
    const OutputCase& row = GetParam();
    TempDir dir;
    const std::filesystem::path path = dir / "out.csv";
    if (!row.before.empty())
        WriteFileBytes(path, row.before);

    OutputFile file;
    const std::optional<OutputFile::Problem> problem = row.open(file, path);

    EXPECT_EQ(problem ? problem->failure : RunFailure::None, row.failure);
    if (!problem) {
        // WriteRow, SyncToDisk's partner Close and the openers report a problem as an optional, so
        // EXPECT_FALSE here means the call succeeded.
        EXPECT_FALSE(file.WriteRow(Row("x")));
        EXPECT_FALSE(file.WriteRow(Row("y")));
        EXPECT_TRUE(file.SyncToDisk());
        // Bytes and Checksum cover the whole file, header and kept rows included, not just the
        // rows written by this object.
        EXPECT_EQ(file.Bytes(), row.after.size());
        EXPECT_EQ(file.Checksum(), ChecksumOf(row.after));
        EXPECT_FALSE(file.Close());
    } else {
        // Each refusal message names the file's path.
        EXPECT_NE(problem->message.find(path.string()), std::string::npos) << problem->message;
        file.Close();
    }
    // A file that is absent afterwards compares as empty bytes.
    EXPECT_EQ(std::filesystem::exists(path) ? ReadFileBytes(path) : std::string(), row.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFileCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<OutputCase>& param) { return std::string(param.param.name); });

// Another run holds the file: nothing of it changes, and the old journal stays too.
TEST(OutputFile, HeldByAnotherRunIsNotTouched)
{
    TempDir dir;
    const std::filesystem::path path = dir / "out.csv";
    WriteFileBytes(path, "the other run's rows");
    WriteFileBytes(JournalPathFor(path), "its journal");
    // A separate descriptor holding an exclusive non-blocking flock stands for the other run;
    // flock locks belong to the open file description, so OutputFile's own open of the path finds
    // it taken.
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    for (const bool continued : {false, true}) {
        OutputFile file;
        const std::optional<OutputFile::Problem> problem =
            continued ? file.Continue(path, 4, ChecksumOf("the "), 0) : file.Create(path);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->failure, RunFailure::OutputInUse);
        EXPECT_NE(problem->message.find("別の取得処理"), std::string::npos);
    }
    EXPECT_EQ(ReadFileBytes(path), "the other run's rows");
    EXPECT_EQ(ReadFileBytes(JournalPathFor(path)), "its journal");
    ::close(other);
}

// A new run of a file removes the journal of the earlier run before it cuts the file.
TEST(OutputFile, ANewFileTakesItsOldJournalAway)
{
    TempDir dir;
    const std::filesystem::path path = dir / "out.csv";
    WriteFileBytes(path, "old");
    WriteFileBytes(JournalPathFor(path), "old journal");
    OutputFile file;
    // No problem from Create means the file was opened, and by then the old journal is already
    // gone and no rows are counted.
    EXPECT_FALSE(file.Create(path));
    EXPECT_FALSE(std::filesystem::exists(JournalPathFor(path)));
    EXPECT_EQ(file.Rows(), 0);
    file.Close();
}

// A write that fails is told once and the file ends with its last whole row.
TEST(OutputFile, AFailedWriteIsToldAndLaterRowsAreRefused)
{
    OutputFile file;
    // /dev/full opens but every write fails, so the header write already fails: Create reports
    // OutputWriteFailed and leaves the file closed.
    const std::optional<OutputFile::Problem> opened = file.Create("/dev/full");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->failure, RunFailure::OutputWriteFailed);
    EXPECT_FALSE(file.IsOpen());
    // With the file closed by the first failure, each later row is refused with the same failure,
    // and Close then has nothing to report.
    const std::optional<OutputFile::Problem> row = file.WriteRow(Row("x"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->failure, RunFailure::OutputWriteFailed);
    EXPECT_FALSE(file.Close());
}

} // namespace
} // namespace lumio
