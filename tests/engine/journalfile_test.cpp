// Both journals, the run's and the contact pass's, through their one line writer: after a
// line that did not get on disk whole they take no more (the cut line stays the last, where
// a reader drops it) and are still removed at the end; and a writer removes only its own
// journal, never a file put in its place since.
#include "engine/contactpass/contactjournal.h"
#include "engine/journal/runjournal.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace lumio {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// One journal, driven alike whatever its kind.
class Journal {
public:
    virtual ~Journal() = default;
    virtual std::filesystem::path Path() const = 0;
    // Appends the next record.
    virtual bool Append() = 0;
    virtual void Remove() = 0;
};

class RunJournalUnder final : public Journal {
public:
    explicit RunJournalUnder(const TempDir& dir)
    {
        job_.outputPath = dir / "out.csv";
        if (!writer_.Begin(job_, {"1,A,1,2"}, {}))
            throw std::runtime_error("the run journal could not begin");
    }
    std::filesystem::path Path() const override { return JournalPathFor(job_.outputPath); }
    bool Append() override
    {
        JournalPairRecord record;
        record.pairIndex = next_++;
        record.csvBytes = 100 * next_;
        return writer_.Append(record);
    }
    void Remove() override { writer_.Remove(); }

private:
    HarvestJob job_;
    JournalWriter writer_;
    std::size_t next_ = 0;
};

class ContactJournalUnder final : public Journal {
public:
    explicit ContactJournalUnder(const TempDir& dir)
        : path_(dir / "out_連絡先.csv.journal"),
          journal_(ContactJournal::Create(path_.string(), "0123456789abcdef", 10))
    {
    }
    std::filesystem::path Path() const override { return path_; }
    bool Append() override
    {
        ContactRow row;
        row.state = ContactState::Found;
        row.emails = {"shop@example.jp"};
        return journal_.Append(next_++, row);
    }
    void Remove() override { journal_.Remove(); }

private:
    std::filesystem::path path_;
    ContactJournal journal_;
    std::size_t next_ = 0;
};

using JournalMaker = std::function<std::unique_ptr<Journal>(const TempDir&)>;

class JournalFile : public testing::TestWithParam<JournalMaker> {
protected:
    std::unique_ptr<Journal> Begin() const { return GetParam()(dir_); }

    TempDir dir_;
};

// Files may grow to `bytes` only while it lives; a write past them fails (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uintmax_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
    bool ok_ = false;
};

TEST_P(JournalFile, AfterALineThatFailedTakesNoMoreAndIsStillRemoved)
{
    const std::unique_ptr<Journal> journal = Begin();
    ASSERT_TRUE(journal->Append());
    const std::string whole = ReadFileBytes(journal->Path());
    {
        // Room for a few bytes of the next line only.
        const FileSizeLimit limit(whole.size() + 5);
        ASSERT_TRUE(limit.Ok());
        EXPECT_FALSE(journal->Append());
    }
    const std::string cut = ReadFileBytes(journal->Path());
    ASSERT_EQ(cut.size(), whole.size() + 5);
    EXPECT_EQ(cut.substr(0, whole.size()), whole);
    // With room again, no line follows the cut one.
    EXPECT_FALSE(journal->Append());
    EXPECT_EQ(ReadFileBytes(journal->Path()), cut);
    journal->Remove();
    EXPECT_FALSE(std::filesystem::exists(journal->Path()));
}

TEST_P(JournalFile, AFilePutInItsPlaceStaysWhenTheWriterRemovesItsOwn)
{
    const std::unique_ptr<Journal> journal = Begin();
    ASSERT_TRUE(journal->Append());
    const std::filesystem::path other = dir_ / "other.journal";
    WriteFileBytes(other, "another writer's journal\n");
    std::filesystem::rename(other, journal->Path());
    journal->Remove();
    EXPECT_EQ(ReadFileBytes(journal->Path()), "another writer's journal\n");
}

INSTANTIATE_TEST_SUITE_P(
    BothJournals, JournalFile,
    testing::Values(JournalMaker([](const TempDir& dir) { return std::make_unique<RunJournalUnder>(dir); }),
                    JournalMaker([](const TempDir& dir) { return std::make_unique<ContactJournalUnder>(dir); })),
    [](const testing::TestParamInfo<JournalMaker>& param) { return param.index == 0 ? "Run" : "ContactPass"; });

} // namespace
} // namespace lumio
