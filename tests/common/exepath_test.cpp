#include "common/exepath.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(ExecutableDir, IsTheFolderOfThisTestProgramWhateverTheWorkingDirectory)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path("/");
    const std::filesystem::path folder = lumio::ExecutableDir();
    std::filesystem::current_path(before);

    EXPECT_TRUE(folder.is_absolute());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "lumio_common_tests")) << folder;
}

} // namespace
