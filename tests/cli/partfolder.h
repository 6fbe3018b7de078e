// A folder of parts of a split run for the merge's tests: each part written with the
// identity its run would have written beside it, and a look at the whole folder that
// proves a refused merge changed nothing.
#pragma once

#include "engine/parts/partidentity.h"
#include "tempdir.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumio::test {

// The header line of the program's CSV, CR LF included.
std::string CsvHeader();
// A data row whose fields carry what the reader must get right: a quote, a comma, a line end.
std::string CsvRow(const std::string& name, const std::string& pageUrl);

// The fingerprint the parts of PartFolder share.
inline constexpr const char* kPartsJob = "00c0ffee00c0ffee";

class PartFolder {
public:
    std::filesystem::path operator/(std::string_view name) const { return dir_ / name; }
    const std::filesystem::path& Path() const { return dir_.Path(); }

    // Writes `bytes` as part `number` of `count` of kPartsJob, complete, with the identity
    // that names these bytes; `change` alters the identity before it is written.
    std::filesystem::path Part(const std::string& name, int number, int count, const std::string& bytes,
                               const std::function<void(PartIdentity&)>& change = {}) const;

    // Three parts of one run: 1 has rows A (place u1) and B (u2), 2 only its header, 3
    // row C of place u1 with the host written another way.
    std::vector<std::filesystem::path> ThreeParts() const;
    // The file those three merge into, with or without one row per place.
    static std::string ThreePartsMerged(bool uniqueRows);

    // Every entry of the folder by name: a regular file's bytes, a link's target, or the
    // kind of anything else (never opened).
    std::map<std::string, std::string> Snapshot() const;

private:
    TempDir dir_;
};

} // namespace lumio::test
