// The window's records of its last run and of its last contact pass: one line naming the
// file made absolute, and a name with a line break is not recorded (read back, the line cut
// at the break would name another file), leaving the record as it was.
#include "engine/contactpass/lastcontactpass.h"
#include "engine/journal/lastrun.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lumio {
namespace {

using test::ReadFileBytes;
using test::TempDir;

struct RecordKind {
    const char* name;
    bool (*record)(const std::filesystem::path& settings, const std::filesystem::path& file);
    std::filesystem::path (*recordFor)(const std::filesystem::path& settings);
};

const RecordKind kKinds[] = {{"last run", RecordLastRun, LastRunRecordFor},
                             {"last contact pass", RecordLastContactPass, LastContactPassRecordFor}};

TEST(LastRecord, HoldsTheNameAsOneLine)
{
    for (const RecordKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        const std::filesystem::path settings = dir / "lmp.ini";
        const std::filesystem::path file = dir / "東京 店舗.csv";
        ASSERT_TRUE(kind.record(settings, file));
        EXPECT_EQ(ReadFileBytes(kind.recordFor(settings)), file.string() + "\n");
    }
    TempDir dir;
    ASSERT_TRUE(RecordLastRun(dir / "lmp.ini", dir / "a.csv"));
    EXPECT_EQ(LastRunOutput(dir / "lmp.ini"), dir / "a.csv");
}

TEST(LastRecord, ANameWithALineBreakIsNotRecordedAndTheRecordStays)
{
    for (const RecordKind& kind : kKinds) {
        for (const char* lineBreak : {"\n", "\r", "\r\n"}) {
            SCOPED_TRACE(std::string(kind.name) + (lineBreak[0] == '\n' ? " LF" : " CR"));
            TempDir dir;
            const std::filesystem::path settings = dir / "lmp.ini";
            const std::filesystem::path broken = dir / (std::string("two") + lineBreak + "lines.csv");
            // Without a record before, none is made.
            EXPECT_FALSE(kind.record(settings, broken));
            EXPECT_FALSE(std::filesystem::exists(kind.recordFor(settings)));
            // With one, it stays as it was.
            ASSERT_TRUE(kind.record(settings, dir / "first.csv"));
            const std::string before = ReadFileBytes(kind.recordFor(settings));
            EXPECT_FALSE(kind.record(settings, broken));
            EXPECT_EQ(ReadFileBytes(kind.recordFor(settings)), before);
        }
    }
}

} // namespace
} // namespace lumio
