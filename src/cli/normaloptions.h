// The files of a command line as the runner names them in its messages and its account.
#pragma once

#include "cli/runneroptions.h"

namespace lumio {

// `options` with every file it names (the output, the parts of a merge, the input of
// --contacts, --report, --history, --settings) absolute and without "." or ".."
// (NormalPath): the same files, named as a reader can follow them.
RunnerOptions WithNormalPaths(RunnerOptions options);

} // namespace lumio
