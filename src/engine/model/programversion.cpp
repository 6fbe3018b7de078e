/*
 * Returns the version string fixed at build time by LUMIO_VERSION.
 */
#include "engine/model/programversion.h"

#include "lumio/version.h"

namespace lumio {

std::string ProgramVersion()
{
    return LUMIO_VERSION;
}

} // namespace lumio
