// Scratch files of runs killed before their end are removed; those of running processes
// and files that are no scratch files stay.
#include "common/scratchfiles.h"

#include "tempdir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace lumio {
namespace {

using test::TempDir;
using test::WriteFileBytes;

// The id of a process that has ended and been reaped.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(ScratchFiles, OnlyThoseOfEndedProcessesGo)
{
    TempDir dir;
    const std::string ended = "tmp-" + std::to_string(EndedProcess()) + ".dat";
    const std::string own = "tmp-" + std::to_string(::getpid()) + ".dat";
    const std::string running = "tmp-" + std::to_string(::getppid()) + ".dat";
    for (const std::string& name : {ended, own, running, std::string("tmp-x1.dat"), std::string("tmp-.dat"),
                                    std::string("notes.txt"), std::string("tmp-12.dat.bak")})
        WriteFileBytes(dir / name, "x");

    RemoveStaleScratchFiles(dir.Path());

    EXPECT_FALSE(std::filesystem::exists(dir / ended));
    for (const std::string& name : {own, running, std::string("tmp-x1.dat"), std::string("tmp-.dat"),
                                    std::string("notes.txt"), std::string("tmp-12.dat.bak")})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}

TEST(ScratchFiles, TouchSaysWhyItCannot)
{
    TempDir dir;
    EXPECT_EQ(TouchScratchFile(dir / "tmp-1.dat"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "tmp-1.dat"));
    EXPECT_EQ(TouchScratchFile(dir / "missing" / "tmp-1.dat"), ENOENT);
    RemoveStaleScratchFiles(dir / "missing"); // a folder that is not there is no error
}

} // namespace
} // namespace lumio
