// Where the program's files are: one decision between a portable program folder and an
// installed program, asked by the window and the runner alike.
//
//   portable (the program's db/ folder is writable: an unpacked folder, the build tree):
//       everything in <program>/db/ as always;
//   installed (db/ is not writable, e.g. /usr/lib/lumiomap/db):
//       settings  $XDG_CONFIG_HOME/lumiomap/lmp.ini   (default ~/.config/lumiomap/lmp.ini)
//       scratch   $XDG_CACHE_HOME/lumiomap/            (default ~/.cache/lumiomap/)
//       history   $XDG_DATA_HOME/lumiomap/history.db   (default ~/.local/share/lumiomap/history.db)
// The reference database and the town data are read from <program>/db/lmp_data.db and
// <program>/db/towns.db in both cases.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace lumio {

struct AppPaths {
    bool portable = true;
    std::filesystem::path databaseFile; // the reference database (read only)
    std::filesystem::path townsFile;    // the town data, db/towns.db (read only)
    std::filesystem::path settingsFile; // lmp.ini: [Service] and the window's [Config]
    std::filesystem::path scratchDir;   // folder of each run's scratch file (ScratchFile)
    std::filesystem::path historyFile;  // the place history kept across runs
};

// The user's base folders as the environment gives them; empty means unset.
struct XdgHomes {
    std::string home;       // HOME
    std::string configHome; // XDG_CONFIG_HOME
    std::string cacheHome;  // XDG_CACHE_HOME
    std::string dataHome;   // XDG_DATA_HOME
};

// The paths of the program in `programDir` (the executable's folder): portable when
// `dbWritable`, otherwise the user's folders from `homes` (a relative XDG value is
// ignored, as the XDG base directory rules say). Decides only; touches no file.
AppPaths ChooseAppPaths(const std::filesystem::path& programDir, bool dbWritable, const XdgHomes& homes);

// HOME and the XDG variables of this process; HOME falls back to the password database.
XdgHomes XdgHomesFromEnvironment();

// True when this process may create files in `folder` (it must exist).
bool IsWritableFolder(const std::filesystem::path& folder);

// The paths for this process: ChooseAppPaths with the real test of <programDir>/db and
// the real environment. For an installed program the user's folders are created
// (mode 0700) when missing; a folder that cannot be made shows up later as a file that
// cannot be written, where the caller reports it.
AppPaths AppPathsFor(const std::filesystem::path& programDir);

// This process's own scratch file, "tmp-<pid>.dat" in `paths.scratchDir`: several runs
// from one program folder never share one. The run removes it at its end.
std::filesystem::path ScratchFile(const AppPaths& paths, pid_t pid);

} // namespace lumio
