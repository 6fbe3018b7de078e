// The merge command end to end, one row per order of events, on the parts of real split
// runs: parts given out of order, twice, missing, of another job, of a run that did not
// end, as a pipe or a folder; an output with a journal or locked by another run; one row
// per place where a part wrote its host another way. A refusal ends with exit code 3,
// names what and why, and changes no file.
#include "casename.h"
#include "common/outputlock.h"
#include "shardsrun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::PartsMade;
using test::ReadFileBytes;
using test::RunnerResult;

// One row's folder: copies of the parts it names, the output, and a lock it may hold.
class MergeRow {
public:
    explicit MergeRow(PartsMade& parts) : parts_(parts) {}

    std::filesystem::path operator/(std::string_view name) const { return dir_ / name; }

    // The part `from` (with its identity, and its journal when `withJournal`) as `as`.
    std::filesystem::path Part(const std::string& from, const std::string& as, bool withJournal = false) const
    {
        const std::filesystem::path source = parts_.Path(from);
        for (const char* suffix : {"", ".shard", ".journal"}) {
            if (std::string(suffix) == ".journal" && !withJournal)
                continue;
            std::filesystem::copy_file(source.string() + suffix, dir_ / (as + suffix));
        }
        return dir_ / as;
    }
    std::vector<std::filesystem::path> ThreeParts() const
    {
        return {Part("part1.csv", "part1.csv"), Part("part2.csv", "part2.csv"), Part("part3.csv", "part3.csv")};
    }
    void HoldLock(const std::filesystem::path& file) { ASSERT_EQ(lock_.Acquire(file, true), LockOutcome::Locked); }

    // Every entry by name: a regular file's bytes, or the kind of anything else (never opened).
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
            entries[entry.path().filename().string()] =
                entry.is_regular_file() ? ReadFileBytes(entry.path())
                                        : "kind " + std::to_string(static_cast<int>(entry.status().type()));
        return entries;
    }

private:
    PartsMade& parts_;
    test::TempDir dir_;
    OutputLock lock_;
};

enum class Result { Refused, PartsInOrder, FirstRowOfEachPlace };

struct MergeCase {
    const char* name;
    // The parts given, in the order given; may set up the output too (merged.csv).
    std::function<std::vector<std::filesystem::path>(MergeRow&)> arrange;
    bool unique;
    int exitCode;
    const char* says;  // in the messages
    const char* names; // a file of the row's folder the messages name; "" for none
    Result result;
};

class MergeE2E : public testing::TestWithParam<MergeCase> {
protected:
    static void SetUpTestSuite() { parts_ = std::make_unique<PartsMade>(); }
    static void TearDownTestSuite() { parts_.reset(); }

    static std::unique_ptr<PartsMade> parts_;
};

std::unique_ptr<PartsMade> MergeE2E::parts_;

std::string WithHost127(std::string csv)
{
    for (std::size_t at; (at = csv.find("localhost")) != std::string::npos;)
        csv.replace(at, 9, "127.0.0.1");
    return csv;
}

// The file one run of the whole selection writes: the parts in part order, one header
// (the shards' own tests prove it against a whole run).
std::string PartsInOrder(const std::vector<std::filesystem::path>& parts)
{
    std::string csv;
    for (const std::filesystem::path& part : parts) {
        const std::string bytes = ReadFileBytes(part);
        csv += csv.empty() ? bytes : bytes.substr(bytes.find("\r\n") + 2);
    }
    return csv;
}

TEST_P(MergeE2E, EndsAsTheRowSays)
{
    const MergeCase& row = GetParam();
    MergeRow folder(*parts_);
    const std::vector<std::filesystem::path> parts = row.arrange(folder);
    const auto before = folder.Snapshot();

    const RunnerResult merged = parts_->Run().Merge(
        row.unique ? std::vector<std::string>{"--unique"} : std::vector<std::string>{}, folder / "merged.csv", parts);
    EXPECT_EQ(merged.exitCode, row.exitCode) << merged.err;
    EXPECT_NE(merged.err.find(row.says), std::string::npos) << merged.err;
    if (*row.names != '\0') {
        EXPECT_NE(merged.err.find((folder / row.names).string()), std::string::npos) << merged.err;
    }
    switch (row.result) {
    case Result::Refused:
        EXPECT_EQ(folder.Snapshot(), before);
        break;
    case Result::PartsInOrder:
        EXPECT_EQ(ReadFileBytes(folder / "merged.csv"),
                  PartsInOrder({folder / "part1.csv", folder / "part2.csv", folder / "part3.csv"}));
        break;
    case Result::FirstRowOfEachPlace:
        // The place every search lists is kept once, though part 3 wrote its host otherwise.
        EXPECT_NE(ReadFileBytes(folder / "merged.csv").find("localhost"), std::string::npos);
        EXPECT_EQ(WithHost127(ReadFileBytes(folder / "merged.csv")),
                  test::FirstRowOfEachPlace(
                      WithHost127(PartsInOrder({folder / "part1.csv", folder / "part2.csv", folder / "part3.csv"}))));
        break;
    }
}

using Parts = std::vector<std::filesystem::path>;

INSTANTIATE_TEST_SUITE_P(
    Table, MergeE2E,
    testing::Values(MergeCase{"OutOfOrderMergedInPartOrder",
                              [](MergeRow& f) {
                                  const Parts p = f.ThreeParts();
                                  return Parts{p[2], p[0], p[1]};
                              },
                              false, 0, "書き込んだ行数: 6", "", Result::PartsInOrder},
                    MergeCase{"GivenTwice",
                              [](MergeRow& f) {
                                  const Parts p = f.ThreeParts();
                                  return Parts{p[0], p[1], p[1], p[2]};
                              },
                              false, 3, "2 回", "part2.csv", Result::Refused},
                    MergeCase{"PartMissing",
                              [](MergeRow& f) {
                                  const Parts p = f.ThreeParts();
                                  return Parts{p[0], p[2]};
                              },
                              false, 3, "2/3 がありません", "", Result::Refused},
                    MergeCase{"PartOfAnotherJob",
                              [](MergeRow& f) {
                                  return Parts{f.Part("part1.csv", "part1.csv"), f.Part("otherjob2.csv", "part2.csv"),
                                               f.Part("part3.csv", "part3.csv")};
                              },
                              false, 3, "別の取得", "part2.csv", Result::Refused},
                    MergeCase{"PartStillUnfinished",
                              [](MergeRow& f) {
                                  return Parts{f.Part("part1.csv", "part1.csv"),
                                               f.Part("failed2.csv", "part2.csv", true),
                                               f.Part("part3.csv", "part3.csv")};
                              },
                              false, 3, ".journal", "part2.csv", Result::Refused},
                    MergeCase{"PartThatFailedWithoutItsJournal",
                              [](MergeRow& f) {
                                  return Parts{f.Part("part1.csv", "part1.csv"), f.Part("failed2.csv", "part2.csv"),
                                               f.Part("part3.csv", "part3.csv")};
                              },
                              false, 3, "終わっていません", "part2.csv", Result::Refused},
                    MergeCase{"PartIsAPipe",
                              [](MergeRow& f) {
                                  Parts p = f.ThreeParts();
                                  std::filesystem::remove(p[1]);
                                  EXPECT_EQ(::mkfifo(p[1].c_str(), 0600), 0);
                                  return p;
                              },
                              false, 3, "通常のファイルではありません", "part2.csv", Result::Refused},
                    MergeCase{"PartIsAFolder",
                              [](MergeRow& f) {
                                  Parts p = f.ThreeParts();
                                  std::filesystem::remove(p[1]);
                                  std::filesystem::create_directory(p[1]);
                                  return p;
                              },
                              false, 3, "フォルダ", "part2.csv", Result::Refused},
                    MergeCase{"OutputHasAJournal",
                              [](MergeRow& f) {
                                  test::WriteFileBytes(f / "merged.csv", "an interrupted run's rows");
                                  test::WriteFileBytes(f / "merged.csv.journal", "");
                                  return f.ThreeParts();
                              },
                              false, 3, "--resume", "merged.csv.journal", Result::Refused},
                    MergeCase{"OutputLockedByAnotherRun",
                              [](MergeRow& f) {
                                  test::WriteFileBytes(f / "merged.csv", "a running run's rows");
                                  f.HoldLock(f / "merged.csv");
                                  return f.ThreeParts();
                              },
                              false, 3, "別の取得処理が書き込み中", "merged.csv", Result::Refused},
                    MergeCase{"OnePerPlaceWhateverTheHost",
                              [](MergeRow& f) {
                                  return Parts{f.Part("part1.csv", "part1.csv"), f.Part("part2.csv", "part2.csv"),
                                               f.Part("localhost3.csv", "part3.csv")};
                              },
                              true, 0, "書き込んだ行数: 4", "", Result::FirstRowOfEachPlace}),
    test::CaseName());

} // namespace
} // namespace lumio
