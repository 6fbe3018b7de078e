// Which files beside an output a run may replace or remove: those the record names for
// that output unchanged, and those an earlier version wrote (its header, no run's output);
// never a user's file, another output, a link or a file another run holds.
#include "casename.h"
#include "common/codepage.h"
#include "common/outputlock.h"
#include "engine/files/fileownership.h"
#include "engine/files/filesrecord.h"
#include "engine/history/differencefiles.h"
#include "engine/history/placehistory.h"
#include "engine/output/contactoutput.h"
#include "engine/output/csvwriter.h"
#include "engine/report/reportpage.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <functional>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The difference file's header before 「変更内容」 was added.
std::string EarlierChangedHeader()
{
    // Today's CSV header plus two extra quoted columns and CRLF. A file that begins with this
    // counts as an earlier run's file even without a record entry.
    return std::string(CsvHeaderLine()) + "," + CsvField(Utf8ToCp932("変更項目")) + ","
         + CsvField(Utf8ToCp932("前回の取得日")) + "\r\n";
}

// Each Folder owns its own TempDir, so cases never see one another's files; Output and History are
// only paths and need not exist.
struct Folder {
    TempDir dir;
    std::filesystem::path Output() const { return dir / "out.csv"; }
    std::filesystem::path History() const { return dir / "h.db"; }
    // `bytes` in `name`, entered in the record as written for `forOutput`.
    void Recorded(const char* name, const std::string& bytes, const char* forOutput = "out.csv") const
    {
        WriteFileBytes(dir / name, bytes);
        // The bytes are written first and then recorded, so the record entry matches the file on
        // disk. A return of 0 is what a successful update gives here.
        ASSERT_EQ(UpdateFilesRecord(dir / forOutput, {RecordedFileOf(dir / name, dir / forOutput, bytes)}), 0);
    }
};

// `name` labels the case in test output, `file` is the beside file asked about, `prepare` builds
// the folder, and `expected` is the claim ClaimOf must return.
struct ClaimCase {
    const char* name;
    const char* file;
    BesideKind kind;
    std::function<void(const Folder&)> prepare;
    FileClaim expected;
};

class ClaimTest : public testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimTest, OnlyTheProgramsOwnFilesAreItsToReplace)
{
    const ClaimCase& row = GetParam();
    Folder folder;
    row.prepare(folder);
    // The bytes are read before the claim, so the check after it proves ClaimOf only reads.
    const std::string before = ReadFileBytes(folder.dir / row.file);
    EXPECT_EQ(ClaimOf({folder.dir / row.file, row.kind}, folder.Output(), folder.History()), row.expected);
    EXPECT_EQ(ReadFileBytes(folder.dir / row.file), before) << "asking touches nothing";
}

// One quoted data row, appended so a file holds more than a header.
const std::string kRows = "\"a\"\r\n";

// Cases with a record entry are decided by whether the file still matches it. Cases without one
// are decided by header: today's or an earlier header of the same kind is Ours, while another
// kind's header or a user's text is NotOurs.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClaimTest,
    testing::Values(
        ClaimCase{"Absent", "out_新規.csv", BesideKind::Added, [](const Folder&) {}, FileClaim::Absent},
        ClaimCase{"RecordedUnchanged", "out_変更.csv", BesideKind::Changed,
                  [](const Folder& f) { f.Recorded("out_変更.csv", ChangedFileText({})); }, FileClaim::Ours},
        ClaimCase{"RecordedThenEditedByTheUser", "out_変更.csv", BesideKind::Changed,
                  [](const Folder& f) {
                      f.Recorded("out_変更.csv", ChangedFileText({}));
                      // Appending a line changes the bytes, so the file no longer matches its
                      // record entry and becomes the user's.
                      WriteFileBytes(f.dir / "out_変更.csv", ChangedFileText({}) + "メモ\r\n");
                  },
                  FileClaim::NotOurs},
        ClaimCase{"RecordedForAnotherOutput", "out_未掲載.csv", BesideKind::NotListed,
                  [](const Folder& f) { f.Recorded("out_未掲載.csv", NotListedFileText({}), "out.tsv"); },
                  FileClaim::NotOurs},
        ClaimCase{"EarlierVersionsChangedFile", "out_変更.csv", BesideKind::Changed,
                  [](const Folder& f) { WriteFileBytes(f.dir / "out_変更.csv", EarlierChangedHeader() + kRows); },
                  FileClaim::Ours},
        ClaimCase{"UnrecordedWithTodaysHeader", "out_未掲載.csv", BesideKind::NotListed,
                  [](const Folder& f) { WriteFileBytes(f.dir / "out_未掲載.csv", NotListedFileText({})); },
                  FileClaim::Ours},
        ClaimCase{"UsersNotes", "out_変更.csv", BesideKind::Changed,
                  [](const Folder& f) { WriteFileBytes(f.dir / "out_変更.csv", "買い物メモ\r\n"); },
                  FileClaim::NotOurs},
        ClaimCase{"HeaderOfAnotherKind", "out_未掲載.csv", BesideKind::NotListed,
                  [](const Folder& f) { WriteFileBytes(f.dir / "out_未掲載.csv", AddedFileText({})); },
                  FileClaim::NotOurs},
        ClaimCase{"AnotherRunsOutputByItsRecord", "out_新規.csv", BesideKind::Added,
                  [](const Folder& f) { f.Recorded("out_新規.csv", AddedFileText({}) + kRows, "out_新規.csv"); },
                  FileClaim::NotOurs},
        ClaimCase{"AnotherRunsOutputByTheHistory", "out_新規.csv", BesideKind::Added,
                  [](const Folder& f) {
                      // The file has no record entry. It is NotOurs only because the history
                      // opened below names it as a run's output.
                      WriteFileBytes(f.dir / "out_新規.csv", AddedFileText({}) + kRows);
                      PlaceHistory history = PlaceHistory::Open(f.History());
                      // BeginRun stores this path as a run's output, which marks the file as
                      // another run's.
                      history.BeginRun({"fp", "key", (f.dir / "out_新規.csv").string()}, "2026/01/01 00:00:00");
                  },
                  FileClaim::NotOurs},
        ClaimCase{"ALinkToAFileOfOurs", "out_新規.csv", BesideKind::Added,
                  [](const Folder& f) {
                      f.Recorded("elsewhere.csv", AddedFileText({}));
                      // The link's target is a recorded file of ours, yet the link itself must be
                      // NotOurs.
                      std::filesystem::create_symlink(f.dir / "elsewhere.csv", f.dir / "out_新規.csv");
                  },
                  FileClaim::NotOurs},
        ClaimCase{"EarlierVersionsReportPage", "out_レポート.html", BesideKind::ReportPage,
                  [](const Folder& f) {
                      // A page generated for out.csv, with no record entry, counts as one an
                      // earlier version wrote.
                      ReportInput input;
                      input.outputName = "out.csv";
                      WriteFileBytes(f.dir / "out_レポート.html", ReportPageHtml(input));
                  },
                  FileClaim::Ours},
        ClaimCase{"AnotherPage", "out_レポート.html", BesideKind::ReportPage,
                  [](const Folder& f) {
                      // The opening of an HTML page that ReportPageHtml did not produce, so it is
                      // NotOurs.
                      WriteFileBytes(f.dir / "out_レポート.html", "<!DOCTYPE html>\n<html lang=\"ja\">\n");
                  },
                  FileClaim::NotOurs},
        ClaimCase{"EarlierVersionsContacts", "out_連絡先.csv", BesideKind::Contacts,
                  [](const Folder& f) { WriteFileBytes(f.dir / "out_連絡先.csv", ContactCsvHeaderLine() + "\r\n"); },
                  FileClaim::Ours}),
    test::CaseName());

TEST(FileOwnership, AFileAnotherRunHoldsIsNeverItsToTake)
{
    Folder folder;
    folder.Recorded("out_新規.csv", AddedFileText({}));
    OutputLock held;
    // The lock stays held while `held` lives, so every call below sees another holder.
    ASSERT_EQ(held.Acquire(folder.dir / "out_新規.csv", false), LockOutcome::Locked);
    const BesideFile file{folder.dir / "out_新規.csv", BesideKind::Added};
    // An empty history path here: the verdict rests on the lock alone, since the record would
    // otherwise make the file Ours.
    EXPECT_EQ(ClaimOf(file, folder.Output(), {}), FileClaim::HeldByAnother);
    // ReplaceOwnFile returns a message, empty on success; this refusal must say another run is
    // writing.
    EXPECT_NE(ReplaceOwnFile(file, folder.Output(), "x", {}, "差分ファイル").find("別の取得処理が書き込み中"),
              std::string::npos);
    EXPECT_FALSE(RemoveOwnFile(file, folder.Output(), {}));
    // Both refusals left the file's bytes as recorded.
    EXPECT_EQ(ReadFileBytes(file.path), AddedFileText({}));
}

// Written, written again, removed: each step keeps the record true, and a user's file of
// the same name (put in its place) is left as it is by both.
TEST(FileOwnership, OwnFilesAreReplacedAndRemovedAndAUsersFileIsLeft)
{
    Folder folder;
    const BesideFile file{folder.dir / "out_変更.csv", BesideKind::Changed};
    // With no file and no record yet, the first write is created and recorded, so the second
    // replace finds its own unchanged file.
    ASSERT_EQ(ReplaceOwnFile(file, folder.Output(), "first", {}, "差分ファイル"), "");
    ASSERT_EQ(ReplaceOwnFile(file, folder.Output(), "second", {}, "差分ファイル"), "");
    EXPECT_EQ(ReadFileBytes(file.path), "second");
    // RemoveOwnFile returns true once it has deleted the file.
    EXPECT_TRUE(RemoveOwnFile(file, folder.Output(), {}));
    EXPECT_FALSE(std::filesystem::exists(file.path));

    // The record still names the file it removed no more; a user's file now there is theirs.
    WriteFileBytes(file.path, EarlierChangedHeader());
    EXPECT_EQ(ClaimOf(file, folder.Output(), {}), FileClaim::Ours) << "unrecorded, with the header: an earlier run's";
    // Bytes with no record match and no known header make the file the user's.
    WriteFileBytes(file.path, "メモ");
    const std::string refusal = ReplaceOwnFile(file, folder.Output(), "third", {}, "差分ファイル");
    // The refusal tells the user to move the file or pick another output name, and names the path.
    EXPECT_NE(refusal.find("別の場所へ移すか、別の出力ファイル名を選んでください"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(file.path.string()), std::string::npos) << refusal;
    EXPECT_FALSE(RemoveOwnFile(file, folder.Output(), {}));
    EXPECT_EQ(ReadFileBytes(file.path), "メモ");
}

TEST(FilesRecord, KeepsTheEntriesOfOthersAndPassesOverALineItCannotRead)
{
    TempDir dir;
    // The record sits beside the output, named after it with the extension swapped.
    const std::filesystem::path record = FilesRecordPathFor(dir / "out.csv");
    EXPECT_EQ(record, dir / "out.lumiomap-files");
    const RecordedFile page{"out_レポート.html", "out.csv", 3, 0xabc};
    const RecordedFile contacts{"out_連絡先.csv", "out.csv", 5, 0xdef};
    ASSERT_EQ(UpdateFilesRecord(dir / "out.csv", {page}), 0);
    // A second update adds its entry and keeps the first, in order.
    ASSERT_EQ(UpdateFilesRecord(dir / "out.csv", {contacts}), 0);
    EXPECT_EQ(ReadFilesRecord(record), (std::vector<RecordedFile>{page, contacts}));
    // An unparsable line is appended; the next update must pass over it rather than fail.
    WriteFileBytes(record, ReadFileBytes(record) + "3\tzz\tout.csv\tbroken\n");
    // The third argument lists names to drop. Afterwards only contacts is read back: the page is
    // gone and the broken line is not returned.
    ASSERT_EQ(UpdateFilesRecord(dir / "out.csv", {}, {"out_レポート.html"}), 0);
    EXPECT_EQ(ReadFilesRecord(record), (std::vector<RecordedFile>{contacts}));
}

} // namespace
} // namespace lumio
