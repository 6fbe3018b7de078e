// The service hosts of "[Service]" in the settings file, as origins.
#pragma once

#include "engine/enginedeps.h"

#include <filesystem>
#include <string>

namespace lumio {

// Reads WebHost, PlaceHost, LocalSearchHost and PostalHost. A bare host (optionally
// with ":port") means "https://host"; a value starting with "http://" or "https://" is
// the whole origin. Returns false and names the first missing key in `missingKey`.
bool ReadServiceOrigins(const std::filesystem::path& iniFile, ServiceOrigins& origins, std::string& missingKey);

} // namespace lumio
