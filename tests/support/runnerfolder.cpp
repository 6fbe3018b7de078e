#include "runnerfolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace lumio::test {

RunnerFolder::RunnerFolder(const std::filesystem::path& executable) : exe_(dir_ / executable.filename().string())
{
    std::filesystem::create_directories(dir_ / "db");
    std::filesystem::copy_file(executable, exe_);
}

std::filesystem::path RunnerFolder::DatabaseFile() const
{
    return dir_ / "db" / "lmp_data.db";
}

std::filesystem::path RunnerFolder::SettingsFile() const
{
    return dir_ / "db" / "lmp.ini";
}

void RunnerFolder::WriteReferenceDatabase(const std::string& rows) const
{
    const std::string sql =
        "CREATE TABLE T01_AREA_L (AreaID INTEGER, AreaName TEXT);"
        "CREATE TABLE T02_AREA_M (AreaID INTEGER, CityID INTEGER, CityName TEXT, CityLat TEXT, CityLon TEXT);"
        "CREATE TABLE T05_CTGR_M (CtgrID INTEGER, Ctgr_M_ID INTEGER, Ctgr_M_Name TEXT);"
        "CREATE TABLE T06_CTGR_S (CtgrID INTEGER, Ctgr_M_ID INTEGER, Ctgr_S_ID INTEGER, Ctgr_S_Name TEXT);"
        + rows;
    sqlite3* db = nullptr;
    if (sqlite3_open(DatabaseFile().c_str(), &db) != SQLITE_OK) {
        ADD_FAILURE() << "cannot create " << DatabaseFile() << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return;
    }
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

void RunnerFolder::WriteSettings(std::string_view bytes) const
{
    WriteFileBytes(SettingsFile(), bytes);
}

pid_t RunnerFolder::Start(const std::vector<std::string>& args) const
{
    return StartProgram(exe_.string(), args);
}

pid_t RunnerFolder::StartProgram(const std::string& program, const std::vector<std::string>& args) const
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (dir_ / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argvText = {program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvText)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0) << "cannot start " << program;
    return error == 0 ? pid : -1;
}

RunnerResult RunnerFolder::Wait(pid_t pid) const
{
    RunnerResult result;
    int status = 0;
    // A failed start gives -1, which waitpid would take as "any child".
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = ReadFileBytes(dir_ / "stdout.txt");
    result.err = ReadFileBytes(dir_ / "stderr.txt");
    return result;
}

std::string ServiceSection(const std::string& origin)
{
    return "[Service]\r\nWebHost=" + origin + "\r\nPlaceHost=" + origin + "\r\nLocalSearchHost=" + origin
         + "\r\nPostalHost=" + origin + "\r\n";
}

} // namespace lumio::test
