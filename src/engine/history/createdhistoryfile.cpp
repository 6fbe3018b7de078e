#include "engine/history/createdhistoryfile.h"

#include <sys/stat.h>

#include <system_error>

namespace lumio {
namespace {

bool Exists(const std::filesystem::path& file)
{
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0;
}

} // namespace

CreatedHistoryFile::CreatedHistoryFile(std::filesystem::path file) : file_(std::move(file))
{
    existed_ = file_.empty() || Exists(file_);
}

void CreatedHistoryFile::RemoveUnused() const
{
    if (existed_)
        return;
    std::error_code ignored;
    for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
        std::filesystem::path file = file_;
        file += suffix;
        std::filesystem::remove(file, ignored);
    }
}

} // namespace lumio
