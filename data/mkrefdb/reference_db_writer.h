// Writes the reference rows as the SQLite reference database.
#pragma once

#include "reference_rows.h"

#include <filesystem>

namespace lumio::mkrefdb {

// Builds the database in "<output>.tmp" and renames it over `output` only when
// complete, so an interrupted build never leaves a partial database behind.
// Throws std::runtime_error with SQLite's message on failure.
void WriteReferenceDb(const ReferenceRows& rows, const std::filesystem::path& output);

} // namespace lumio::mkrefdb
