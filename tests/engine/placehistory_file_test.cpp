// The history file itself: a new or empty file becomes a history, a file that is not one
// is refused and left as it was, and two users of one file both get to write.
#include "casename.h"
#include "engine/history/placehistory.h"
#include "refdb/sqlite_connection.h"

#include "randombytes.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <thread>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

PlaceRow Row(const std::string& placeId)
{
    PlaceRow row;
    for (std::size_t column = 0; column < kPlaceColumnCount; ++column)
        row[column] = placeId + std::string(40, static_cast<char>('a' + column));
    return row;
}

// A complete run of `places` places (about 1 KB each) in pairs of 40.
void RecordRun(PlaceHistory& history, const std::string& prefix, int places)
{
    // The prefix is the third part of the run key, so runs with different prefixes have different
    // keys.
    const std::int64_t run = history.BeginRun({"fp", "sel", prefix}, "2024/05/01 09:00:00");
    for (int start = 0; start < places; start += 40) {
        std::vector<std::string> listed;
        std::vector<RecordedRow> rows;
        // The last batch is cut at `places`: 300 places give seven batches of 40 and one of 20.
        // Every listed id also gets a row.
        for (int i = start; i < std::min(places, start + 40); ++i) {
            listed.push_back(prefix + std::to_string(i));
            rows.push_back({listed.back(), Row(listed.back())});
        }
        history.RecordPair(run, listed, rows, "2024/05/01");
    }
    // Passing true ends the run as complete. The reopen checks below look places up through
    // CompletedRuns.
    history.EndRun(run, true, "2024/05/01 18:00:00");
}

// The bytes of a closed history holding `places` places.
std::string HistoryBytes(const std::filesystem::path& scratch, int places)
{
    // The history is built in its own scratch file, so the test can later write these bytes under
    // another name.
    const std::filesystem::path file = scratch / "made.db";
    {
        // The inner scope closes the history before its bytes are read, so the copy is taken from
        // a closed file.
        PlaceHistory history = PlaceHistory::Open(file);
        RecordRun(history, "p", places);
    }
    return ReadFileBytes(file);
}

struct DamagedCase {
    const char* name;
    std::string (*bytes)(const std::filesystem::path& scratch);
};

class DamagedHistoryTest : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedHistoryTest, IsRefusedAndLeftUnchanged)
{
    TempDir dir;
    // An empty byte string would turn the case into the empty-file case, which must succeed; the
    // assertion rules that out.
    const std::string bytes = GetParam().bytes(dir.Path());
    ASSERT_FALSE(bytes.empty());
    const std::filesystem::path file = dir / "history.db";
    WriteFileBytes(file, bytes);
    try {
        PlaceHistory::Open(file);
        // Reaching this line means Open accepted the file, which each case forbids.
        ADD_FAILURE() << "opened";
    } catch (const HistoryError& error) {
        // The error message must name the refused file's full path.
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
    // The file must be byte-for-byte what was written. Open may not repair, truncate or convert a
    // file it refuses.
    EXPECT_EQ(ReadFileBytes(file), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedHistoryTest,
    testing::Values(
        DamagedCase{"RandomBytes", [](const auto&) { return test::RandomBytes(8192, 7); }},
        DamagedCase{"TextFile", [](const auto&) { return std::string("name,address\r\nA,B\r\n"); }},
        DamagedCase{"OtherProgramsDatabase",
                    [](const std::filesystem::path& scratch) {
                        // A valid SQLite database holding only an unrelated table, so refusal
                        // depends on the content, not on the file format.
                        SqliteConnection::OpenReadWrite(scratch / "other.db").Execute("CREATE TABLE notes (text TEXT)");
                        return ReadFileBytes(scratch / "other.db");
                    }},
        DamagedCase{"TruncatedHistory",
                    [](const std::filesystem::path& scratch) {
                        // Three hundred places, about 300 KB, halved so the header survives but
                        // the body is cut.
                        const std::string whole = HistoryBytes(scratch, 300);
                        return whole.substr(0, whole.size() / 2);
                    }},
        DamagedCase{"NewerFormat",
                    [](const std::filesystem::path& scratch) {
                        std::string bytes = HistoryBytes(scratch, 1);
                        // SQLite stores user_version as four big-endian bytes at header offset 60,
                        // so byte 63 is its lowest byte. Setting it to 2 marks a format above the
                        // version 1 the order test expects.
                        bytes[63] = 2; // user_version, big-endian at offset 60
                        return bytes;
                    }}),
    test::CaseName());

TEST(PlaceHistoryFileTest, MissingAndEmptyFilesBecomeHistories)
{
    TempDir dir;
    // A zero-byte file sits beside a name that was never created; both must open as new histories.
    WriteFileBytes(dir / "empty.db", "");
    for (const char* name : {"missing.db", "empty.db"}) {
        {
            PlaceHistory history = PlaceHistory::Open(dir / name);
            RecordRun(history, "p", 3);
        }
        PlaceHistory reopened = PlaceHistory::Open(dir / name);
        // p0 must be found through the completed runs after the history was closed and reopened.
        EXPECT_TRUE(reopened.KnownBefore("p0", reopened.CompletedRuns())) << name;
    }
    // Opening inside a folder that does not exist must fail rather than create the folder, as the
    // next check confirms.
    EXPECT_THROW(PlaceHistory::Open(dir / "no folder" / "history.db"), HistoryError);
    EXPECT_FALSE(std::filesystem::exists(dir / "no folder"));
}

TEST(PlaceHistoryFileTest, TwoUsersOfOneFileBothWrite)
{
    TempDir dir;
    PlaceHistory first = PlaceHistory::Open(dir / "history.db");
    // Two separate handles on one file stand for two processes.
    PlaceHistory second = PlaceHistory::Open(dir / "history.db");
    // Both write at once, as two runs in two processes would.
    const auto record = [](PlaceHistory& history, const char* prefix, std::string& failure) {
        try {
            RecordRun(history, prefix, 400);
        } catch (const HistoryError& error) {
            failure = error.what();
        }
    };
    std::string firstFailure, secondFailure;
    // The second handle writes on another thread while the first writes on this one, 400 places
    // each in batches of 40.
    std::thread other([&] { record(second, "s", secondFailure); });
    record(first, "f", firstFailure);
    other.join();
    // Neither writer may fail, for instance with a busy database; each one's error text is
    // captured to show which.
    EXPECT_EQ(firstFailure, "");
    EXPECT_EQ(secondFailure, "");
    PlaceHistory reader = PlaceHistory::Open(dir / "history.db");
    // A new run is begun only to learn, through KnownThrough, what it knows. It must know the
    // first and last place of both runs.
    const std::int64_t check = reader.BeginRun({"fp", "sel", "check"}, "2024/05/02 09:00:00");
    for (const char* id : {"f0", "f399", "s0", "s399"})
        EXPECT_TRUE(reader.KnownBefore(id, reader.KnownThrough(check))) << id;
}

} // namespace
} // namespace lumio
