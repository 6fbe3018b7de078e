// The one decision between a portable program folder and an installed program.
#include "common/apppaths.h"

#include "casename.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace {

LUMIO_PRINT_CASES_BY_NAME()

using lumio::AppPaths;
using lumio::AppPathsFor;
using lumio::ChooseAppPaths;
using lumio::IsWritableFolder;
using lumio::ScratchFile;
using lumio::XdgHomes;
using lumio::test::TempDir;
using lumio::test::WriteFileBytes;

struct ChoiceCase {
    const char* name;
    bool dbWritable;
    XdgHomes homes;
    bool portable;
    const char* settingsFile;
    const char* scratchDir;
    const char* historyFile;
};

class ChooseAppPathsTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseAppPathsTest, PicksTheFolders)
{
    const ChoiceCase& row = GetParam();
    const AppPaths paths = ChooseAppPaths("/opt/lumio", row.dbWritable, row.homes);
    EXPECT_EQ(paths.portable, row.portable);
    // The reference database never moves.
    EXPECT_EQ(paths.databaseFile, "/opt/lumio/db/lmp_data.db");
    EXPECT_EQ(paths.townsFile, "/opt/lumio/db/towns.db");
    EXPECT_EQ(paths.settingsFile, row.settingsFile);
    EXPECT_EQ(paths.scratchDir, row.scratchDir);
    EXPECT_EQ(paths.historyFile, row.historyFile);
}

INSTANTIATE_TEST_SUITE_P(Rows, ChooseAppPathsTest,
                         ::testing::Values(ChoiceCase{"WritableDbKeepsEverythingBesideTheProgram",
                                                      true,
                                                      {"/home/u", "/x/cfg", "/x/cache", "/x/data"},
                                                      true,
                                                      "/opt/lumio/db/lmp.ini",
                                                      "/opt/lumio/db",
                                                      "/opt/lumio/db/history.db"},
                                           ChoiceCase{"InstalledWithoutXdgUsesHomeDefaults",
                                                      false,
                                                      {"/home/u", "", "", ""},
                                                      false,
                                                      "/home/u/.config/lumiomap/lmp.ini",
                                                      "/home/u/.cache/lumiomap",
                                                      "/home/u/.local/share/lumiomap/history.db"},
                                           ChoiceCase{"InstalledFollowsXdgFolders",
                                                      false,
                                                      {"/home/u", "/x/cfg", "/x/cache", "/x/data"},
                                                      false,
                                                      "/x/cfg/lumiomap/lmp.ini",
                                                      "/x/cache/lumiomap",
                                                      "/x/data/lumiomap/history.db"},
                                           ChoiceCase{"RelativeXdgValuesAreIgnored",
                                                      false,
                                                      {"/home/u", "cfg", "./cache", "data"},
                                                      false,
                                                      "/home/u/.config/lumiomap/lmp.ini",
                                                      "/home/u/.cache/lumiomap",
                                                      "/home/u/.local/share/lumiomap/history.db"},
                                           ChoiceCase{"EachXdgValueOnItsOwn",
                                                      false,
                                                      {"/home/u", "", "/x/cache", ""},
                                                      false,
                                                      "/home/u/.config/lumiomap/lmp.ini",
                                                      "/x/cache/lumiomap",
                                                      "/home/u/.local/share/lumiomap/history.db"},
                                           ChoiceCase{"DataHomeOnItsOwn",
                                                      false,
                                                      {"/home/u", "", "", "/x/data"},
                                                      false,
                                                      "/home/u/.config/lumiomap/lmp.ini",
                                                      "/home/u/.cache/lumiomap",
                                                      "/x/data/lumiomap/history.db"}),
                         lumio::test::CaseName());

struct WritableCase {
    const char* name;
    void (*make)(const std::filesystem::path& folder);
    bool writable;
    bool meaningfulForRoot; // root may write into a folder whatever its mode
};

class IsWritableFolderTest : public ::testing::TestWithParam<WritableCase> {};

TEST_P(IsWritableFolderTest, TriesTheFolder)
{
    if (!GetParam().meaningfulForRoot && geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    const std::filesystem::path folder = dir / "db";
    GetParam().make(folder);
    EXPECT_EQ(IsWritableFolder(folder), GetParam().writable);
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    if (std::filesystem::is_directory(folder))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, IsWritableFolderTest,
    ::testing::Values(WritableCase{"OwnFolder", [](const auto& f) { std::filesystem::create_directory(f); }, true,
                                   true},
                      WritableCase{"Missing", [](const auto&) {}, false, true},
                      WritableCase{"AFileOfThatName", [](const auto& f) { WriteFileBytes(f, "x"); }, false, true},
                      WritableCase{"ReadOnlyFolder",
                                   [](const auto& f) {
                                       std::filesystem::create_directory(f);
                                       std::filesystem::permissions(f, std::filesystem::perms::owner_read
                                                                           | std::filesystem::perms::owner_exec);
                                   },
                                   false, false}),
    lumio::test::CaseName());

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class AppPathsForTest : public ::testing::Test {
protected:
    TempDir home_;
    ScopedEnv homeVar_{"HOME", home_.Path().string()};
    ScopedEnv config_{"XDG_CONFIG_HOME", (home_ / "cfg").string()};
    ScopedEnv cache_{"XDG_CACHE_HOME", (home_ / "cache").string()};
    ScopedEnv data_{"XDG_DATA_HOME", (home_ / "data").string()};
    // The program keeps nothing there: no folder of its own may appear.
    ScopedEnv state_{"XDG_STATE_HOME", (home_ / "state").string()};
    TempDir program_;
};

TEST_F(AppPathsForTest, WritableProgramFolderIsPortableAndMakesNoUserFolder)
{
    std::filesystem::create_directory(program_ / "db");
    const AppPaths paths = AppPathsFor(program_.Path());
    EXPECT_TRUE(paths.portable);
    EXPECT_EQ(paths.settingsFile, program_ / "db" / "lmp.ini");
    EXPECT_FALSE(std::filesystem::exists(home_ / "cfg"));
    EXPECT_FALSE(std::filesystem::exists(home_ / "cache"));
    EXPECT_EQ(paths.historyFile, program_ / "db" / "history.db");
    EXPECT_FALSE(std::filesystem::exists(home_ / "data"));
}

TEST_F(AppPathsForTest, ProgramWithoutWritableDbUsesTheUsersOwnFolders)
{
    // No db/ folder the process can write into: installed.
    const AppPaths paths = AppPathsFor(program_.Path());
    EXPECT_FALSE(paths.portable);
    EXPECT_EQ(paths.settingsFile, home_ / "cfg" / "lumiomap" / "lmp.ini");
    EXPECT_EQ(paths.scratchDir, home_ / "cache" / "lumiomap");
    EXPECT_EQ(paths.historyFile, home_ / "data" / "lumiomap" / "history.db");
    // The folder only: the history file is made by its first run.
    EXPECT_FALSE(std::filesystem::exists(paths.historyFile));
    for (const auto& folder : {paths.settingsFile.parent_path(), paths.scratchDir, paths.historyFile.parent_path()}) {
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all) << folder;
    }
    EXPECT_FALSE(std::filesystem::exists(home_ / "state"));
    EXPECT_FALSE(std::filesystem::exists(home_ / ".local"));
}

TEST(ScratchFileTest, EachProcessHasItsOwnFileInTheScratchFolder)
{
    const AppPaths paths = ChooseAppPaths("/opt/lumio", true, {});
    EXPECT_EQ(ScratchFile(paths, 4321), "/opt/lumio/db/tmp-4321.dat");
    EXPECT_NE(ScratchFile(paths, 4321), ScratchFile(paths, 4322));
}

} // namespace
