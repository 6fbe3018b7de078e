// The --help text and the version, UTF-8. The manual page doc/man/lumiomap-harvest.1
// carries the same option table and exit codes (a test keeps the two in step).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumio {

std::string RunnerHelpText();

// The exit codes and their meanings, as --help and the manual page list them.
std::vector<std::pair<int, std::string_view>> RunnerExitCodeTable();

// "lumiomap-harvest 1.1.0".
std::string RunnerVersionText();

} // namespace lumio
