#include "common/apppaths.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace lumio {

namespace {

constexpr char kProgramFolderName[] = "lumiomap";

// `value` when it is an absolute path, otherwise `home` / `fallback`.
std::filesystem::path BaseFolder(const std::string& value, const std::string& home, const char* fallback)
{
    const std::filesystem::path given(value);
    if (given.is_absolute())
        return given;
    return std::filesystem::path(home) / fallback;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeOfUser()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir;
}

void CreateUserFolder(const std::filesystem::path& folder)
{
    std::error_code ignored;
    if (std::filesystem::create_directories(folder, ignored))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
}

} // namespace

AppPaths ChooseAppPaths(const std::filesystem::path& programDir, bool dbWritable, const XdgHomes& homes)
{
    const std::filesystem::path dbDir = programDir / "db";
    AppPaths paths;
    paths.portable = dbWritable;
    paths.databaseFile = dbDir / "lmp_data.db";
    paths.townsFile = dbDir / "towns.db";
    if (dbWritable) {
        paths.settingsFile = dbDir / "lmp.ini";
        paths.scratchDir = dbDir;
        paths.historyFile = dbDir / "history.db";
        return paths;
    }
    paths.settingsFile = BaseFolder(homes.configHome, homes.home, ".config") / kProgramFolderName / "lmp.ini";
    paths.scratchDir = BaseFolder(homes.cacheHome, homes.home, ".cache") / kProgramFolderName;
    paths.historyFile = BaseFolder(homes.dataHome, homes.home, ".local/share") / kProgramFolderName / "history.db";
    return paths;
}

XdgHomes XdgHomesFromEnvironment()
{
    XdgHomes homes{Environment("HOME"), Environment("XDG_CONFIG_HOME"), Environment("XDG_CACHE_HOME"),
                   Environment("XDG_DATA_HOME")};
    if (homes.home.empty())
        homes.home = HomeOfUser();
    return homes;
}

bool IsWritableFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec) && access(folder.c_str(), W_OK | X_OK) == 0;
}

AppPaths AppPathsFor(const std::filesystem::path& programDir)
{
    AppPaths paths = ChooseAppPaths(programDir, IsWritableFolder(programDir / "db"), XdgHomesFromEnvironment());
    if (!paths.portable) {
        CreateUserFolder(paths.settingsFile.parent_path());
        CreateUserFolder(paths.scratchDir);
        CreateUserFolder(paths.historyFile.parent_path());
    }
    return paths;
}

std::filesystem::path ScratchFile(const AppPaths& paths, pid_t pid)
{
    return paths.scratchDir / ("tmp-" + std::to_string(pid) + ".dat");
}

} // namespace lumio
