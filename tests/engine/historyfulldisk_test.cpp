// A history on a full disk: the run goes on without it, says which file and what
// happened, and leaves no file behind that it created and could not use. A file that was
// there before stays.
#include "engine/history/runhistory.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace lumio {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Files grow no further than `bytes` while it lives (writes beyond fail with EFBIG, as on
// a full disk).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

HarvestJob JobWithHistory(const std::filesystem::path& history, const std::filesystem::path& output)
{
    HarvestJob job;
    job.historyFile = history;
    job.outputPath = output;
    return job;
}

TEST(HistoryOnAFullDisk, LeavesNoFileItCouldNotUse)
{
    for (const rlim_t limit : {0, 2048, 6000}) {
        SCOPED_TRACE(limit);
        TempDir dir;
        HistoryAccount account;
        RunHistory history;
        {
            const FileSizeLimit full(limit);
            history.Start(JobWithHistory(dir / "h.db", dir / "out.csv"), {"1310100,東京都千代田区,35.69,139.75"},
                          account);
        }
        EXPECT_FALSE(history.Active());
        EXPECT_FALSE(account.used);
        EXPECT_NE(account.problem.find((dir / "h.db").string()), std::string::npos) << account.problem;
        EXPECT_NE(HistoryAccountJson(account).find("\"file\":null"), std::string::npos);
        for (const char* left : {"h.db", "h.db-wal", "h.db-shm", "h.db-journal"})
            EXPECT_FALSE(std::filesystem::exists(dir / left)) << left;
    }
}

TEST(HistoryOnAFullDisk, AFileThatWasThereStays)
{
    TempDir dir;
    WriteFileBytes(dir / "h.db", "");
    HistoryAccount account;
    RunHistory history;
    {
        const FileSizeLimit full(0);
        history.Start(JobWithHistory(dir / "h.db", dir / "out.csv"), {}, account);
    }
    EXPECT_FALSE(account.used);
    EXPECT_TRUE(std::filesystem::exists(dir / "h.db"));
}

} // namespace
} // namespace lumio
