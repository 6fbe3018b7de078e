#include "common/exepath.h"

#include <system_error>

namespace lumio {

std::filesystem::path ExecutableDir()
{
    // The kernel's own link to the running image; independent of argv[0] and the
    // working directory.
    std::error_code error;
    std::filesystem::path image = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw std::filesystem::filesystem_error("cannot locate the running executable", "/proc/self/exe", error);
    return image.parent_path();
}

} // namespace lumio
