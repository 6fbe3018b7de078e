// Paths as messages name them: absolute, no "." or "..", and the same file as given.
#include "common/normalpath.h"
#include "tempdir.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

TEST(NormalPath, TakesOutDotsAndMakesAbsolute)
{
    const std::filesystem::path here = std::filesystem::current_path();
    test::TempDir dir;
    std::filesystem::create_directories(dir / "demo");
    const std::filesystem::path base = std::filesystem::canonical(dir.Path());
    const struct {
        std::filesystem::path given;
        std::filesystem::path normal;
    } cases[] = {
        {"一覧.csv", here / "一覧.csv"},
        {base / "demo/../out2/一覧.csv", base / "out2/一覧.csv"},
        {base / "./demo/./a.csv", base / "demo/a.csv"},
        {base / "demo/gone/../../a.csv", base / "a.csv"},
        {base / "demo/..", base},
        {"/../a.csv", "/a.csv"},
        {"", ""},
    };
    for (const auto& [given, normal] : cases)
        EXPECT_EQ(NormalPath(given), normal) << given;
}

// "link/.." is the parent of the link's target: a path tidied by its text alone would name
// another file.
TEST(NormalPath, ReadsDotDotAfterALinkAsTheFileSystemDoes)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "far/inner");
    std::filesystem::create_directory_symlink(dir / "far/inner", dir / "link");
    test::WriteFileBytes(dir / "far/x.csv", "x");
    const std::filesystem::path normal = NormalPath(dir / "link/../x.csv");
    EXPECT_EQ(normal, std::filesystem::canonical(dir / "far/x.csv"));
    EXPECT_TRUE(std::filesystem::equivalent(normal, dir / "link/../x.csv"));
    // Steps after the last ".." keep the link as written.
    EXPECT_EQ(NormalPath(dir / "link/./y.csv"), dir / "link/y.csv");
}

} // namespace
} // namespace lumio
