// The runner's options written back as a command line, and whether two readings are the
// same: the command-line fuzz target's round trip, kept beside a test that holds them to
// the option table.
#pragma once

#include "cli/runneroptions.h"

#include <string>
#include <vector>

namespace lumio::test {

// A command line that reads back as `options`: every option that differs from its default,
// then the command and its operands (after "--", so that a name beginning with "-" stays one).
std::vector<std::string> FormattedCommandLine(const RunnerOptions& options);

// Whether `a` and `b` ask for the same thing: every option, the command and its operands
// (those of --help and --version are never read).
bool SameOptions(const RunnerOptions& a, const RunnerOptions& b);

} // namespace lumio::test
