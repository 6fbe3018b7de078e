// The check that the town data's two tables are the bytes their README lists.
#pragma once

#include <filesystem>

namespace lumio::mktowndb {

// Reads the "<sha256>  <file>" lines of `townsDir`/README.md and compares them with
// towns.tsv and postal.tsv there. Throws std::runtime_error naming the file when a line
// is missing or a digest differs, so a damaged or edited copy stops the build.
void CheckTownChecksums(const std::filesystem::path& townsDir);

} // namespace lumio::mktowndb
