// --merge: the parts of a split run (--shard K/N), joined in the order given into the
// file a single run of the whole selection writes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumio {

// A part that cannot be merged (unfinished, another header, not readable, malformed);
// the message (UTF-8) names it.
class PartRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The output file cannot be written.
class MergeOutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The journal beside a part while its run is unfinished: "PART.csv.journal".
std::filesystem::path JournalOf(const std::filesystem::path& csvFile);

// Writes `output`: one header, then the rows of every part in order; with `uniqueRows`
// only the first row of each place (by its page URL). Every part is checked before
// anything is written, and the file appears whole or not at all. Returns the rows
// written. Throws PartRefused or MergeOutputError.
std::size_t MergeParts(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& output,
                       bool uniqueRows);

} // namespace lumio
