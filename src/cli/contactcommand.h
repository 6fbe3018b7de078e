// The contact pass from the runner: alone over a harvest CSV (--contacts FILE.csv), or after
// a harvest that ended complete (--with-contacts, or the saved Option7).
#pragma once

#include "cli/programfiles.h"
#include "cli/runneroptions.h"
#include "engine/contactpass/contactpass.h"

#include <ostream>
#include <string>

namespace lumio {

// --contacts FILE.csv: the pass, its account on stderr and in --report ({"contacts":{…}},
// naming the input as it was given, `givenInput`), and its exit code.
int RunContactsCommand(const RunnerOptions& options, const std::filesystem::path& givenInput, const ProgramFiles& files,
                       std::ostream& err);

// The age in days up to which the history's contacts are taken up without a visit.
int ContactsMaxAgeDays(const RunnerOptions& options);

// Whether a harvest is followed by the pass: --with-contacts / --no-contacts, else Option7.
bool ContactsAfterHarvest(const RunnerOptions& options, const ProgramFiles& files);

// Why the --report file cannot be written beside a pass over `input` (it is the input, the
// pass's output or its journal); empty when it can.
std::string ContactFileClash(const RunnerOptions& options, const std::string& input);

// The pass over `input` with its progress on `err` and SIGINT / SIGTERM as its stop request.
ContactPassOutcome RunContactPassFromRunner(const RunnerOptions& options, const ProgramFiles& files,
                                            const std::string& input, std::ostream& err);

// The runner's exit code for a pass that ended so.
int ContactExitCode(ContactPassResult result);

} // namespace lumio
