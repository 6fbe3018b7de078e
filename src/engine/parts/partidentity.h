// Who a part of a split run is: written beside the part's CSV as "<csv>.shard", so that
// a merge can prove it has exactly the parts 1 … N of one job, each complete, each the
// file its run wrote.
#pragma once

#include "engine/account/coverageaccount.h"
#include "engine/job/jobkeys.h"
#include "engine/model/harvestjob.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

struct PartIdentity {
    int number = 1;                // K of --shard K/N
    int count = 1;                 // N
    std::string fingerprint;       // JobFingerprint of the whole job
    bool complete = false;         // the part walked all its pairs unstopped
    std::uint64_t csvBytes = 0;    // the part's CSV length when the identity was written
    std::uint64_t csvChecksum = 0; // ByteChecksum of those bytes
    std::string selectionKey;      // SelectionKey of the whole job
    bool newOnly = false;          // the job fetched new places only
    // The place ids the part listed, each once, in the order first listed: a merge records
    // the parts in the place history as one run.
    std::vector<std::string> listedPlaces;
    // The coverage of each pair the part has ended, in walk order.
    std::vector<CoveredPair> coverage;
};

// "<csv>.shard"
std::filesystem::path PartIdentityPathFor(const std::filesystem::path& csv);

// Replaces the identity beside `csv` atomically. False when it cannot be written.
bool WritePartIdentity(const std::filesystem::path& csv, const PartIdentity& identity);

// An identity that is missing, cannot be read or is not one this program wrote; the
// message (Japanese, UTF-8) says which file and why.
class PartIdentityError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text WritePartIdentity writes: a few lines, each with its own checksum.
std::string PartIdentityText(const PartIdentity& identity);

// The identity in `text`. Throws PartIdentityError for anything but a whole text that
// PartIdentityText wrote (a line cut short, a checksum that does not hold, another format).
PartIdentity ParsePartIdentity(std::string_view text);

// The identity beside `csv`. Throws PartIdentityError when there is none, when it is not
// a regular file (it is never waited on) or when it is damaged.
PartIdentity ReadPartIdentity(const std::filesystem::path& csv);

} // namespace lumio
