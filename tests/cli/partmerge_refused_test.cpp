// --merge refuses anything but exactly the parts 1 … N of one job, each complete and each
// the file its run wrote, and an output it may not write now; a refusal names the part (or
// the output) and why, and leaves every file as it was.
#include "casename.h"
#include "cli/partmerge.h"
#include "common/outputlock.h"
#include "engine/journal/runjournal.h"
#include "partfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::CsvHeader;
using test::CsvRow;
using test::PartFolder;
using test::WriteFileBytes;

enum class Refusal { Part, Output, OutputError };

// What a row sets up: the parts given, the output, and what the message must name.
struct Scene {
    std::vector<std::filesystem::path> parts;
    std::filesystem::path output;
    std::string named;
};

struct RefusedCase {
    const char* name;
    std::function<void(PartFolder&, Scene&)> arrange;
    Refusal refusal;
    const char* why;
};

class RefusedMerge : public testing::TestWithParam<RefusedCase> {
protected:
    PartFolder folder_;
    std::unique_ptr<OutputLock> otherRun_ = std::make_unique<OutputLock>();
};

TEST_P(RefusedMerge, NamesWhatAndWhyAndChangesNothing)
{
    Scene scene{folder_.ThreeParts(), folder_ / "all.csv", ""};
    scene.named = scene.parts[1].string();
    WriteFileBytes(scene.output, "the file of an earlier merge");
    GetParam().arrange(folder_, scene);
    if (GetParam().name == std::string("OutputLocked")) {
        ASSERT_EQ(otherRun_->Acquire(scene.output, false), LockOutcome::Locked);
    }
    const auto before = folder_.Snapshot();

    std::string message;
    Refusal refusal{};
    try {
        MergeParts(scene.parts, scene.output, false);
        FAIL() << "merged";
    } catch (const PartRefused& error) {
        refusal = Refusal::Part, message = error.what();
    } catch (const MergeOutputRefused& error) {
        refusal = Refusal::Output, message = error.what();
    } catch (const MergeOutputError& error) {
        refusal = Refusal::OutputError, message = error.what();
    }
    EXPECT_EQ(refusal, GetParam().refusal) << message;
    EXPECT_NE(message.find(scene.named), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().why), std::string::npos) << message;
    EXPECT_EQ(folder_.Snapshot(), before);
}

void Remove(const std::filesystem::path& file)
{
    std::filesystem::remove(file);
}

// Part 2 of three replaced by `bytes`, with the identity that names them.
void SecondPartHolds(PartFolder& folder, const std::string& bytes)
{
    folder.Part("part2.csv", 2, 3, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedMerge,
    testing::Values(
        RefusedCase{"NoIdentity", [](PartFolder&, Scene& s) { Remove(PartIdentityPathFor(s.parts[1])); }, Refusal::Part,
                    "ありません"},
        RefusedCase{"DamagedIdentity",
                    [](PartFolder&, Scene& s) { WriteFileBytes(PartIdentityPathFor(s.parts[1]), "part 2 3\n"); },
                    Refusal::Part, "壊れています"},
        RefusedCase{"Unfinished", [](PartFolder&, Scene& s) { WriteFileBytes(JournalPathFor(s.parts[1]), ""); },
                    Refusal::Part, ".journal"},
        RefusedCase{"Incomplete",
                    [](PartFolder& f, Scene&) {
                        f.Part("part2.csv", 2, 3, CsvHeader(), [](PartIdentity& p) { p.complete = false; });
                    },
                    Refusal::Part, "終わっていません"},
        RefusedCase{"ChangedSinceItsRun",
                    [](PartFolder&, Scene& s) {
                        WriteFileBytes(s.parts[0], CsvHeader()
                                                       + CsvRow("X", "http://127.0.0.1:8080/place/?gid=u1&from=s")
                                                       + CsvRow("B", "http://127.0.0.1:8080/place/?gid=u2"));
                        s.named = s.parts[0].string();
                    },
                    Refusal::Part, "内容"},
        RefusedCase{"GrownSinceItsRun",
                    [](PartFolder&, Scene& s) { WriteFileBytes(s.parts[1], CsvHeader() + CsvRow("D", "u9")); },
                    Refusal::Part, "長さ"},
        RefusedCase{"OfAnotherJob",
                    [](PartFolder& f, Scene&) {
                        f.Part("part2.csv", 2, 3, CsvHeader(),
                               [](PartIdentity& p) { p.fingerprint = "0123456789abcdef"; });
                    },
                    Refusal::Part, "別の取得"},
        RefusedCase{"SplitOtherwise", [](PartFolder& f, Scene&) { f.Part("part2.csv", 2, 4, CsvHeader()); },
                    Refusal::Part, "分割数"},
        RefusedCase{"GivenTwice", [](PartFolder&, Scene& s) { s.parts.push_back(s.parts[1]); }, Refusal::Part, "2 回"},
        RefusedCase{"SameNumberTwice",
                    [](PartFolder& f, Scene& s) { s.parts[2] = f.Part("other.csv", 2, 3, CsvHeader()); }, Refusal::Part,
                    "2 回"},
        RefusedCase{"PartMissing",
                    [](PartFolder&, Scene& s) {
                        s.parts.erase(s.parts.begin() + 1);
                        s.named = "2/3";
                    },
                    Refusal::Part, "ありません"},
        RefusedCase{"OtherHeader", [](PartFolder& f, Scene&) { SecondPartHolds(f, "\"name\"\r\n"); }, Refusal::Part,
                    "見出し"},
        RefusedCase{"Empty", [](PartFolder& f, Scene&) { SecondPartHolds(f, ""); }, Refusal::Part, "見出し"},
        RefusedCase{"CutOffRow",
                    [](PartFolder& f, Scene&) { SecondPartHolds(f, CsvHeader() + CsvRow("B", "u2").substr(0, 20)); },
                    Refusal::Part, "形"},
        RefusedCase{"TooFewColumns", [](PartFolder& f, Scene&) { SecondPartHolds(f, CsvHeader() + "\"a\",\"b\"\r\n"); },
                    Refusal::Part, "22"},
        RefusedCase{"NoSuchFile", [](PartFolder&, Scene& s) { Remove(s.parts[1]); }, Refusal::Part, "読めません"},
        RefusedCase{"Folder",
                    [](PartFolder&, Scene& s) {
                        Remove(s.parts[1]);
                        std::filesystem::create_directory(s.parts[1]);
                    },
                    Refusal::Part, "フォルダ"},
        RefusedCase{"Pipe",
                    [](PartFolder&, Scene& s) {
                        Remove(s.parts[1]);
                        ASSERT_EQ(::mkfifo(s.parts[1].c_str(), 0600), 0);
                    },
                    Refusal::Part, "通常のファイルではありません"},
        RefusedCase{"OutputHasAJournal",
                    [](PartFolder&, Scene& s) {
                        WriteFileBytes(JournalPathFor(s.output), "");
                        s.named = JournalPathFor(s.output).string();
                    },
                    Refusal::Output, "--resume"},
        RefusedCase{"MissingOutputHasAJournal",
                    [](PartFolder&, Scene& s) {
                        Remove(s.output);
                        WriteFileBytes(JournalPathFor(s.output), "");
                        s.named = s.output.string();
                    },
                    Refusal::Output, "途中経過"},
        RefusedCase{"OutputLocked", [](PartFolder&, Scene& s) { s.named = s.output.string(); }, Refusal::Output,
                    "別の取得処理が書き込み中"},
        RefusedCase{"OutputIsAPart",
                    [](PartFolder&, Scene& s) {
                        Remove(s.output);
                        s.output = s.parts[2];
                        s.named = s.output.string();
                    },
                    Refusal::Output, "分割ファイルの 1 つ"},
        RefusedCase{"OutputFolderMissing",
                    [](PartFolder& f, Scene& s) {
                        s.output = f / "missing" / "all.csv";
                        s.named = s.output.string();
                    },
                    Refusal::OutputError, "開けません"}),
    test::CaseName());

} // namespace
} // namespace lumio
