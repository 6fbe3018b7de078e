#include "common/normalpath.h"

#include <system_error>

namespace lumio {

std::filesystem::path NormalPath(const std::filesystem::path& path)
{
    if (path.empty())
        return path;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path.lexically_normal();
    // The steps up to the last "..": resolved on disk, links and all; the rest as written.
    std::filesystem::path head;
    std::filesystem::path tail;
    for (const std::filesystem::path& step : absolute) {
        tail /= step;
        if (step == "..") {
            head /= tail;
            tail.clear();
        }
    }
    if (head.empty())
        return absolute.lexically_normal();
    std::filesystem::path resolved = std::filesystem::weakly_canonical(head, error);
    if (error)
        resolved = head.lexically_normal();
    return tail.empty() ? resolved : (resolved / tail).lexically_normal();
}

} // namespace lumio
