// The files beside the output in the orders of events a user meets: a run replaces or
// removes only the files it wrote for that output. A user's own file of each name, before
// a first run and before a second, or another runner's output of such a name (written, or
// being written) makes the run refuse before its first request (exit 3, naming the file
// and how to go on) and stay untouched; the run's own files, also those of a version that
// kept no record, are replaced as before.
#include "common/outputlock.h"
#include "shardsrun.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <optional>

namespace lumio {
namespace {

using test::ReadFileBytes;
using test::RunnerResult;
using test::WriteFileBytes;

enum class Before { FirstRun, SecondRun };

enum class Event {
    UsersFile,           // the user keeps a file of their own under the name
    OtherRunnersOutput,  // another runner has written its output under the name
    OtherRunnerWriting,  // another runner holds the name's lock while it writes it
    OwnFileWithNoRecord, // the first run's file, the record gone (an earlier version's)
};

struct Order {
    const char* name;
    const char* file; // beside out.csv
    Before before;
    Event event;
    int exitCode; // of the run after the event
};

class BesideFilesE2E : public testing::TestWithParam<Order> {
protected:
    std::vector<std::string> Options() const
    {
        return {"--history", (run_ / "h.db").string(), "--with-contacts", "--progress", "lines"};
    }
    RunnerResult RunOut(const std::vector<std::string>& options)
    {
        std::vector<std::string> args = test::ShardsRun::Selection("one");
        args.insert(args.end(), options.begin(), options.end());
        args.push_back((run_.Folder() / "out.csv").string());
        return run_.Folder().Run(args);
    }

    test::ShardsRun run_;
};

TEST_P(BesideFilesE2E, OnlyTheRunsOwnFilesAreReplaced)
{
    const Order& order = GetParam();
    test::RunnerFolder& folder = run_.Folder();
    const std::filesystem::path file = folder / order.file;
    if (order.before == Before::SecondRun) {
        const RunnerResult first = RunOut(Options());
        ASSERT_EQ(first.exitCode, 0) << first.err;
    }
    std::optional<OutputLock> otherRunnersLock;
    switch (order.event) {
    case Event::UsersFile:
        WriteFileBytes(file, "自分のメモ\r\n");
        break;
    case Event::OtherRunnersOutput: {
        std::vector<std::string> args = test::ShardsRun::Selection("one");
        args.push_back(file.string());
        ASSERT_EQ(folder.Run(args).exitCode, 0);
        break;
    }
    case Event::OtherRunnerWriting:
        // What a runner writing that name holds while it runs.
        WriteFileBytes(file, ReadFileBytes(folder / "out.csv"));
        ASSERT_EQ(otherRunnersLock.emplace().Acquire(file, false), LockOutcome::Locked);
        break;
    case Event::OwnFileWithNoRecord:
        ASSERT_TRUE(std::filesystem::exists(file));
        std::filesystem::remove(folder / "out.lumiomap-files");
        break;
    }
    const std::string fileBefore = ReadFileBytes(file);
    const std::string outputBefore = ReadFileBytes(folder / "out.csv");

    const RunnerResult result = RunOut(Options());
    EXPECT_EQ(result.exitCode, order.exitCode) << result.err;
    if (order.exitCode == 0)
        return;
    EXPECT_NE(result.err.find(file.string()), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(order.event == Event::OtherRunnerWriting
                                  ? "その処理が終わるのを待つか"
                                  : "別の場所へ移すか、別の出力ファイル名を選んで"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(ReadFileBytes(file), fileBefore);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ReadFileBytes(folder / "out.csv"), outputBefore) << "refused before the output is made or cut";
}

INSTANTIATE_TEST_SUITE_P(
    Orders, BesideFilesE2E,
    testing::Values(
        Order{"UsersNewFileBeforeAFirstRun", "out_新規.csv", Before::FirstRun, Event::UsersFile, 3},
        Order{"UsersChangedFileBeforeAFirstRun", "out_変更.csv", Before::FirstRun, Event::UsersFile, 3},
        Order{"UsersNotListedFileBeforeAFirstRun", "out_未掲載.csv", Before::FirstRun, Event::UsersFile, 3},
        Order{"UsersPageBeforeAFirstRun", "out_レポート.html", Before::FirstRun, Event::UsersFile, 3},
        Order{"UsersContactsBeforeAFirstRun", "out_連絡先.csv", Before::FirstRun, Event::UsersFile, 3},
        Order{"UsersChangedFileBeforeASecondRun", "out_変更.csv", Before::SecondRun, Event::UsersFile, 3},
        Order{"UsersPageBeforeASecondRun", "out_レポート.html", Before::SecondRun, Event::UsersFile, 3},
        Order{"UsersContactsBeforeASecondRun", "out_連絡先.csv", Before::SecondRun, Event::UsersFile, 3},
        Order{"AnotherRunnersOutputBeforeAFirstRun", "out_新規.csv", Before::FirstRun, Event::OtherRunnersOutput, 3},
        Order{"AnotherRunnersOutputBeforeASecondRun", "out_未掲載.csv", Before::SecondRun, Event::OtherRunnersOutput,
              3},
        Order{"AnotherRunnerWritingBeforeAFirstRun", "out_新規.csv", Before::FirstRun, Event::OtherRunnerWriting, 3},
        Order{"AnotherRunnerWritingBeforeASecondRun", "out_レポート.html", Before::SecondRun, Event::OtherRunnerWriting,
              3},
        Order{"OwnPageOfAVersionWithoutRecord", "out_レポート.html", Before::SecondRun, Event::OwnFileWithNoRecord, 0},
        Order{"OwnContactsOfAVersionWithoutRecord", "out_連絡先.csv", Before::SecondRun, Event::OwnFileWithNoRecord,
              0}),
    [](const testing::TestParamInfo<Order>& row) { return std::string(row.param.name); });

} // namespace
} // namespace lumio
