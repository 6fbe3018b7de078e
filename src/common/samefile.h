// Whether two paths name one file: a file the run writes must never be another file the
// run also writes or reads (the output, its journal, the settings file, a report).
#pragma once

#include <filesystem>

namespace lumio {

// True when `a` and `b` are one file: by device and inode when both exist (a hard link,
// a symbolic link or another spelling of the path all count), otherwise by their
// absolute paths with ".", ".." and the links of the existing part resolved.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace lumio
