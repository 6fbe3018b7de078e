// Paths of the program's own files, relative to the executable's folder.
#pragma once

#include <filesystem>

namespace lumio {

// Folder of the running executable.
std::filesystem::path ExecutableDir();

} // namespace lumio
