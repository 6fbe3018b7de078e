// The journal of a contact pass: what is written reads back whatever the texts hold, a
// line cut by a crash is dropped, and a journal that was edited, belongs to another
// input or names a site out of range is refused with a message.
#include "engine/contactpass/contactjournal.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace lumio {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

const std::string kChecksum = "0123456789abcdef";

// A result whose texts hold what the line format must keep apart: blanks, line ends,
// quotes, bytes that are not UTF-8, an empty item.
ContactRow Hostile()
{
    ContactRow row;
    row.inquiryForm = "https://a.example/お問い合わせ?x=1 2\n";
    row.emails = {"a@b.example", "", "x\" y@c.example\r\n"};
    row.sns = {std::string("\xFF\x00\x80 z", 5)};
    row.refusal = true;
    row.state = ContactState::Found;
    return row;
}

ContactRow Plain(ContactState state)
{
    ContactRow row;
    row.state = state;
    return row;
}

// The lines of a journal, each with its line feed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start + 1));
    return lines;
}

class ContactJournalTest : public testing::Test {
protected:
    std::string Path() const { return (dir_ / "out_連絡先.csv.journal").string(); }

    // A journal of 5 sites with the records of sites 3 and 0.
    void WriteTwo()
    {
        ContactJournal journal = ContactJournal::Create(Path(), kChecksum, 5);
        ASSERT_TRUE(journal.Append(3, Hostile()));
        ASSERT_TRUE(journal.Append(0, Plain(ContactState::NoAnswer)));
    }

    std::string ErrorOfRead() const
    {
        try {
            ReadContactJournal(Path());
        } catch (const ContactJournalError& error) {
            return error.what();
        }
        return "(read without error)";
    }

    TempDir dir_;
};

TEST_F(ContactJournalTest, RoundTrip)
{
    WriteTwo();
    const std::optional<ContactJournalContent> content = ReadContactJournal(Path());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->inputChecksum, kChecksum);
    EXPECT_EQ(content->siteCount, 5u);
    EXPECT_EQ(content->done, (ContactResults{{0, Plain(ContactState::NoAnswer)}, {3, Hostile()}}));
    EXPECT_EQ(Lines(ReadFileBytes(Path())).size(), 3u) << "texts must not break lines";
}

TEST_F(ContactJournalTest, EveryStateReadsBack)
{
    {
        ContactJournal journal = ContactJournal::Create(Path(), kChecksum, 6);
        for (std::size_t i = 0; i < 6; ++i)
            ASSERT_TRUE(journal.Append(i, Plain(static_cast<ContactState>(i))));
    }
    const auto content = ReadContactJournal(Path());
    ASSERT_TRUE(content);
    ASSERT_EQ(content->done.size(), 6u);
    for (const auto& [index, result] : content->done)
        EXPECT_EQ(result.state, static_cast<ContactState>(index));
}

TEST_F(ContactJournalTest, NoJournalIsNone)
{
    EXPECT_FALSE(ReadContactJournal(Path()));
}

// However a crash cut the last line, the records before it stand.
TEST_F(ContactJournalTest, TornLastLineIsDropped)
{
    WriteTwo();
    const std::string whole = ReadFileBytes(Path());
    const std::vector<std::string> lines = Lines(whole);
    const std::size_t lastStart = whole.size() - lines.back().size();
    for (std::size_t cut : {lastStart + 1, lastStart + lines.back().size() / 2, whole.size() - 1}) {
        WriteFileBytes(Path(), whole.substr(0, cut));
        const auto content = ReadContactJournal(Path());
        ASSERT_TRUE(content) << cut;
        EXPECT_EQ(content->done, (ContactResults{{3, Hostile()}})) << cut;
    }
}

// A pass that continues writes the journal again from what it read, so a cut line does
// not stay in the middle of it.
TEST_F(ContactJournalTest, ContinuingDropsTheCutLine)
{
    WriteTwo();
    const std::string whole = ReadFileBytes(Path());
    WriteFileBytes(Path(), whole.substr(0, whole.size() - 5));
    const auto before = ReadContactJournal(Path());
    ASSERT_TRUE(before);
    {
        ContactJournal journal = ContactJournal::Create(Path(), before->inputChecksum, 5, before->done);
        EXPECT_THROW(journal.Append(3, Plain(ContactState::NoSite)), std::invalid_argument);
        ASSERT_TRUE(journal.Append(0, Plain(ContactState::NoContact)));
    }
    const auto after = ReadContactJournal(Path());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->done, (ContactResults{{0, Plain(ContactState::NoContact)}, {3, Hostile()}}));
}

TEST_F(ContactJournalTest, EditedRecordIsRefused)
{
    WriteTwo();
    std::string text = ReadFileBytes(Path());
    const std::size_t at = text.find("site 3 found 1");
    ASSERT_NE(at, std::string::npos);
    text[at + 13] = '0'; // the refusal taken back
    WriteFileBytes(Path(), text);
    EXPECT_EQ(ErrorOfRead(),
              "途中経過の記録 " + Path() + " の2行目が壊れているか書き換えられているため、続きから再開できません");
}

TEST_F(ContactJournalTest, OtherInputIsRefused)
{
    WriteTwo();
    const auto content = ReadContactJournal(Path());
    ASSERT_TRUE(content);
    EXPECT_NO_THROW(RequireSameInput(*content, kChecksum, 5));
    for (const auto& [checksum, count] : {std::pair{std::string("fedcba9876543210"), 5}, {kChecksum, 6}}) {
        try {
            RequireSameInput(*content, checksum, static_cast<std::size_t>(count));
            ADD_FAILURE() << "accepted " << checksum << " " << count;
        } catch (const ContactJournalError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "入力ファイルが前回の続きと異なります。途中経過の記録は別の入力ファイルのものです");
        }
    }
}

// Records with whole checksums taken from another journal: one of 8 sites spliced under
// the head of a journal of 5, and one record twice.
TEST_F(ContactJournalTest, OutOfRangeAndRepeatedIndexesAreRefused)
{
    const std::string wide = (dir_ / "wide.journal").string();
    {
        ContactJournal journal = ContactJournal::Create(wide, kChecksum, 8);
        ASSERT_TRUE(journal.Append(1, Plain(ContactState::Found)));
        ASSERT_TRUE(journal.Append(7, Plain(ContactState::Found)));
    }
    const std::vector<std::string> records = Lines(ReadFileBytes(wide));
    ContactJournal::Create(Path(), kChecksum, 5);
    const std::string head = ReadFileBytes(Path());

    WriteFileBytes(Path(), head + records[1] + records[2]);
    EXPECT_EQ(ErrorOfRead(), "途中経過の記録 " + Path()
                                 + " の3行目の店舗の番号（7）が店舗の数（5）の範囲にないため、続きから再開できません");
    WriteFileBytes(Path(), head + records[1] + records[1]);
    EXPECT_EQ(ErrorOfRead(),
              "途中経過の記録 " + Path() + " の3行目の店舗（1）が前にも記録されているため、続きから再開できません");
}

TEST_F(ContactJournalTest, UnknownFormatIsRefused)
{
    const std::string formatError = "途中経過の記録 " + Path() + " の形式が違うため、続きから再開できません";
    WriteTwo();
    const std::string whole = ReadFileBytes(Path());
    const std::string withoutHead = whole.substr(Lines(whole)[0].size());
    for (const std::string& text : {std::string(), std::string("lumio-contact-journal 1"), withoutHead,
                                    std::string("lumio-journal 1 x 5 0000000000000000\n") + withoutHead}) {
        WriteFileBytes(Path(), text);
        EXPECT_EQ(ErrorOfRead(), formatError) << text;
    }
}

// The journal is the pass's own file: a link placed where it should be is not followed.
TEST_F(ContactJournalTest, SymbolicLinkIsRefused)
{
    const std::string real = (dir_ / "real.journal").string();
    ContactJournal::Create(real, kChecksum, 5);
    ASSERT_EQ(::symlink(real.c_str(), Path().c_str()), 0);
    EXPECT_NE(ErrorOfRead().find("を読めない"), std::string::npos);
}

TEST_F(ContactJournalTest, AppendChecksItsIndexAndRemoveEndsTheJournal)
{
    ContactJournal journal = ContactJournal::Create(Path(), kChecksum, 2);
    EXPECT_THROW(journal.Append(2, Plain(ContactState::Found)), std::invalid_argument);
    ASSERT_TRUE(journal.Append(1, Plain(ContactState::Found)));
    EXPECT_THROW(journal.Append(1, Plain(ContactState::Found)), std::invalid_argument);
    EXPECT_EQ(Lines(ReadFileBytes(Path())).size(), 2u);
    journal.Remove();
    EXPECT_FALSE(std::filesystem::exists(Path()));
    EXPECT_FALSE(journal.Append(0, Plain(ContactState::Found)));
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST(ContactJournal, PathBesideTheOutput)
{
    EXPECT_EQ(ContactJournalPath("/a/b_連絡先.csv"), "/a/b_連絡先.csv.journal");
}

} // namespace
} // namespace lumio
