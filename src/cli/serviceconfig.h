// The service hosts of "[Service]" in the settings file, as origins.
#pragma once

#include "engine/enginedeps.h"

#include <filesystem>
#include <string>

namespace lumio {

// Reads WebHost, PlaceHost, LocalSearchHost and PostalHost as origins (see ServiceOrigin).
// Returns false and names the first missing or unusable key in `missingKey`.
bool ReadServiceOrigins(const std::filesystem::path& iniFile, ServiceOrigins& origins, std::string& missingKey);

} // namespace lumio
