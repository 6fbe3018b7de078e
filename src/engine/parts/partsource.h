// One part of a split run as a merge reads it: a regular file held open from the first
// check to the last row copied, with the identity written beside it. The part's file is
// read through that one descriptor, so it cannot be swapped for another between the
// check and the copy.
#pragma once

#include "engine/output/csvreader.h"
#include "engine/parts/partidentity.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

namespace lumio {

// A part that cannot be merged (unfinished, of another job, given twice or missing,
// changed since its run, another header, not a regular file, malformed); the message
// (UTF-8) names it and says why.
class PartRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PartSource {
    PartSource() = default;
    ~PartSource();
    PartSource(PartSource&& other) noexcept;
    PartSource& operator=(PartSource&& other) noexcept;
    PartSource(const PartSource&) = delete;
    PartSource& operator=(const PartSource&) = delete;

    std::filesystem::path path;
    PartIdentity identity;
    struct stat status {};
    int fd = -1;
};

// Opens `path` and reads its identity. Throws PartRefused (naming the part and why) when
// it is missing, not a regular file (a folder, a pipe: looked at before it is opened),
// still has its journal, has no identity or a damaged one, or did not complete.
PartSource OpenPartSource(const std::filesystem::path& path);

// Orders `parts` by their number. Throws PartRefused unless they are exactly the parts
// 1 … N of one job, each once.
void CheckPartSet(std::vector<PartSource>& parts);

// Reads the part's records from its first byte, handing every record after the header
// to `row`. Throws PartRefused when the header is not this program's, a record is
// malformed or has another number of columns, or the bytes are not those its identity
// names (another length or checksum).
void ReadPartRows(const PartSource& part, const std::function<void(const CsvRecord&)>& row);

} // namespace lumio
