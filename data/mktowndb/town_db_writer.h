// Writes the town rows as the SQLite town file db/towns.db.
#pragma once

#include "town_rows.h"

#include <filesystem>

namespace lumio::mktowndb {

// Marks the file as a town file; the engine's TownData refuses any other (src/engine/towndata.cpp).
inline constexpr int kTownFileApplicationId = 0x4C4D5457; // "LMTW"
// Raised whenever a table or column changes meaning.
inline constexpr int kTownFileVersion = 1;

// Builds the file in "<output>.tmp" and renames it over `output` only when complete, so
// an interrupted build never leaves a partial file behind. Throws std::runtime_error
// with SQLite's message on failure.
void WriteTownDb(const TownRows& rows, const std::filesystem::path& output);

} // namespace lumio::mktowndb
