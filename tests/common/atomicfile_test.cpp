// A file replaced whole: written piece by piece under a name of its own, put in place only
// by Commit(), and nothing left behind by a writer that does not commit or cannot start.
#include "common/atomicfile.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <iterator>

namespace lumio {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

std::size_t EntriesIn(const TempDir& dir)
{
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator{}));
}

mode_t ModeOf(const std::filesystem::path& file)
{
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
}

TEST(AtomicFileWriter, FileChangesOnlyWhenCommittedAndThenWhole)
{
    TempDir dir;
    WriteFileBytes(dir / "out.csv", "old");
    // More than the writer gathers before it writes, so the pieces reach the disk early.
    const std::string large(200000, 'x');
    AtomicFileWriter writer;
    ASSERT_EQ(writer.Open(dir / "out.csv"), 0);
    EXPECT_EQ(writer.Write("head\r\n"), 0);
    EXPECT_EQ(writer.Write(large), 0);
    EXPECT_EQ(writer.Write("tail"), 0);
    EXPECT_EQ(ReadFileBytes(dir / "out.csv"), "old");
    EXPECT_EQ(EntriesIn(dir), 2u); // the file and the writer's own
    ASSERT_EQ(writer.Commit(), 0);
    EXPECT_EQ(ReadFileBytes(dir / "out.csv"), "head\r\n" + large + "tail");
    EXPECT_EQ(EntriesIn(dir), 1u);
}

TEST(AtomicFileWriter, WriterThatDoesNotCommitLeavesNothing)
{
    TempDir dir;
    WriteFileBytes(dir / "out.csv", "old");
    {
        AtomicFileWriter writer;
        ASSERT_EQ(writer.Open(dir / "out.csv"), 0);
        EXPECT_EQ(writer.Write(std::string(100000, 'y')), 0);
    }
    EXPECT_EQ(ReadFileBytes(dir / "out.csv"), "old");
    EXPECT_EQ(EntriesIn(dir), 1u);

    AtomicFileWriter aborted;
    ASSERT_EQ(aborted.Open(dir / "new.csv"), 0);
    aborted.Abort();
    EXPECT_NE(aborted.Commit(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.csv"));
    EXPECT_EQ(EntriesIn(dir), 1u);
}

TEST(AtomicFileWriter, KeepsThePermissionsOfTheFileItReplaces)
{
    TempDir dir;
    WriteFileBytes(dir / "kept.csv", "old");
    ASSERT_EQ(::chmod((dir / "kept.csv").c_str(), 0640), 0);
    struct stat existing {};
    ASSERT_EQ(::stat((dir / "kept.csv").c_str(), &existing), 0);
    AtomicFileWriter writer;
    ASSERT_EQ(writer.Open(dir / "kept.csv", existing), 0);
    ASSERT_EQ(writer.Commit(), 0);
    EXPECT_EQ(ModeOf(dir / "kept.csv"), 0640u);
    EXPECT_EQ(ReadFileBytes(dir / "kept.csv"), "");

    ASSERT_EQ(ReplaceFileAtomically(dir / "fresh.csv", "new"), 0);
    EXPECT_EQ(ModeOf(dir / "fresh.csv"), NewFileMode());
    EXPECT_EQ(ReadFileBytes(dir / "fresh.csv"), "new");
}

TEST(AtomicFileWriter, FolderThatIsNotThereGivesTheError)
{
    TempDir dir;
    AtomicFileWriter writer;
    EXPECT_EQ(writer.Open(dir / "missing" / "out.csv"), ENOENT);
    EXPECT_EQ(writer.Write("x"), ENOENT);
    EXPECT_EQ(writer.Commit(), ENOENT);
    EXPECT_EQ(ReplaceFileAtomically(dir / "missing" / "out.csv", "x"), ENOENT);
    EXPECT_EQ(EntriesIn(dir), 0u);
}

} // namespace
} // namespace lumio
