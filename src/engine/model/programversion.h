// The version of the program, which a journal must match to be continued and which the
// job keys and the account carry.
#pragma once

#include <string>

namespace lumio {

std::string ProgramVersion();

} // namespace lumio
