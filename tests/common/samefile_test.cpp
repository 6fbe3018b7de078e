// Whether two paths name one file, whether or not it exists yet.
#include "common/samefile.h"

#include "casename.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::TempDir;
using test::WriteFileBytes;

// The folder holds: file.csv, other.csv, sub/, link.csv -> file.csv, hard.csv (a hard
// link of file.csv), dangling -> sub (a folder link); nothing named new.csv.
void Populate(const TempDir& dir)
{
    WriteFileBytes(dir / "file.csv", "a");
    WriteFileBytes(dir / "other.csv", "a");
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink(dir / "file.csv", dir / "link.csv");
    std::filesystem::create_hard_link(dir / "file.csv", dir / "hard.csv");
    std::filesystem::create_directory_symlink(dir / "sub", dir / "sublink");
}

struct SameCase {
    const char* name;
    const char* a; // relative to the folder
    const char* b;
    bool same;
};

class IsSameFileTest : public testing::TestWithParam<SameCase> {};

TEST_P(IsSameFileTest, ComparesTheFilesNotTheSpelling)
{
    TempDir dir;
    Populate(dir);
    const SameCase& row = GetParam();
    EXPECT_EQ(IsSameFile(dir / row.a, dir / row.b), row.same);
    EXPECT_EQ(IsSameFile(dir / row.b, dir / row.a), row.same);
}

INSTANTIATE_TEST_SUITE_P(Rows, IsSameFileTest,
                         testing::Values(SameCase{"ItselfExisting", "file.csv", "file.csv", true},
                                         SameCase{"ItselfNotYetMade", "new.csv", "new.csv", true},
                                         SameCase{"DotDotExisting", "sub/../file.csv", "file.csv", true},
                                         SameCase{"DotDotNotYetMade", "sub/../new.csv", "./new.csv", true},
                                         SameCase{"SymbolicLink", "link.csv", "file.csv", true},
                                         SameCase{"HardLink", "hard.csv", "file.csv", true},
                                         SameCase{"ThroughAFolderLinkNotYetMade", "sublink/new.csv", "sub/new.csv",
                                                  true},
                                         SameCase{"SameBytesOtherFile", "other.csv", "file.csv", false},
                                         SameCase{"OneNotYetMade", "new.csv", "file.csv", false},
                                         SameCase{"OtherFolderNotYetMade", "sub/new.csv", "new.csv", false}),
                         test::CaseName());

TEST(IsSameFileRelative, ARelativePathIsTakenFromTheWorkingFolder)
{
    TempDir dir;
    Populate(dir);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const bool existing = IsSameFile("file.csv", dir / "file.csv");
    const bool notYetMade = IsSameFile("new.csv", dir / "new.csv");
    std::filesystem::current_path(before);
    EXPECT_TRUE(existing);
    EXPECT_TRUE(notYetMade);
}

} // namespace
} // namespace lumio
