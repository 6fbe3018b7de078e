// The headless runner started as a process from a folder of its own, laid out as a
// user's installation is: a copy of the executable next to db/lmp_data.db and db/lmp.ini.
//
//   lumio::test::RunnerFolder folder(LUMIO_HARVEST_EXE);
//   folder.WriteReferenceDatabase("INSERT INTO T01_AREA_L VALUES (1,'東京都');...");
//   folder.WriteSettings("[Config]\r\n...\r\n" + lumio::test::ServiceSection(service.Origin()));
//   const RunnerResult result = folder.Run({(folder / "out.csv").string()});
//
// Start() and Wait() split Run() for tests that act on the running process (a signal).
#pragma once

#include "tempdir.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lumio::test {

struct RunnerResult {
    int exitCode = -1; // -1 when the process could not start or did not exit normally
    std::string out;
    std::string err;
};

class RunnerFolder {
public:
    // Copies `executable` into a fresh folder with an empty db/ beside it.
    explicit RunnerFolder(const std::filesystem::path& executable);

    const std::filesystem::path& Path() const { return dir_.Path(); }
    std::filesystem::path operator/(std::string_view name) const { return dir_ / name; }
    std::filesystem::path DatabaseFile() const;
    std::filesystem::path SettingsFile() const;

    // Creates the reference database: its four tables (prefectures, cities, middle and
    // small categories), filled by the INSERT statements `rows`. An SQL error fails the test.
    void WriteReferenceDatabase(const std::string& rows) const;
    void WriteSettings(std::string_view bytes) const;

    // Starts the runner with `args`, its stdout and stderr going to files in the folder.
    // Gives -1 (and fails the test) when it cannot be started.
    pid_t Start(const std::vector<std::string>& args) const;
    // The same for another program (a bare name is looked up in PATH), in the folder's
    // files stdout.txt and stderr.txt.
    pid_t StartProgram(const std::string& program, const std::vector<std::string>& args) const;
    // The runner's copy in the folder.
    const std::filesystem::path& Executable() const { return exe_; }
    // Waits for the process Start() gave and collects its exit code and output.
    RunnerResult Wait(pid_t pid) const;
    RunnerResult Run(const std::vector<std::string>& args) const { return Wait(Start(args)); }

private:
    TempDir dir_;
    std::filesystem::path exe_;
};

// A "[Service]" section sending every host of the runner to `origin`.
std::string ServiceSection(const std::string& origin);

} // namespace lumio::test
