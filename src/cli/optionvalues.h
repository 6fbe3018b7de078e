// The values of the runner's options: each read and checked by one function, so the
// option table only names them.
#pragma once

#include "cli/runneroptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumio {

[[noreturn]] void Refuse(const std::string& message);
std::string_view TrimName(std::string_view text);
// The names of a list option, refused when there are none.
std::vector<std::string> NonEmptyList(const std::string& option, const std::string& value);
void ApplySort(RunnerOptions& options, const std::string& value);
void ApplyCities(RunnerOptions& options, const std::string& value);
void ApplyShard(RunnerOptions& options, const std::string& value);
void ApplyProgress(RunnerOptions& options, const std::string& value);

} // namespace lumio
