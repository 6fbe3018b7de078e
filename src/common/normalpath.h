// A path as messages name it: absolute, without "." or "..", and still the same file.
#pragma once

#include <filesystem>

namespace lumio {

// `path` made absolute with its "." and ".." steps taken out. A ".." is resolved as the
// file system reads it (after a link, "link/.." is the link target's parent, not the
// folder holding the link), so the path names the same file; the steps after the last ".."
// are kept as written. An empty path stays empty.
std::filesystem::path NormalPath(const std::filesystem::path& path);

} // namespace lumio
