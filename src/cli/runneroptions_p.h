// Private to the runner's command line: one entry of the option table and what it sets.
#pragma once

#include "cli/runneroptions.h"

#include <functional>
#include <string>
#include <vector>

namespace lumio {

using ApplyFn = std::function<void(RunnerOptions&, const std::string&)>;

struct OptionEntry {
    OptionDescription text;
    ApplyFn apply;
};

// Every option in the order --help lists them.
const std::vector<OptionEntry>& OptionEntries();

} // namespace lumio
