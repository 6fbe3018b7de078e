// What the journal keeps of one pair that has ended.
#pragma once

#include "paircoverage.h"
#include "requesttally.h"

#include <cstddef>
#include <cstdint>

namespace lumio {

struct JournalPairRecord {
    std::size_t pairIndex = 0;     // in the walk order of the run's pair list (of its part)
    std::uint64_t csvBytes = 0;    // the output file's length once the pair had ended
    int rows = 0;                  // data rows of the file at that point
    std::uint64_t csvChecksum = 0; // ByteChecksum of the file's first csvBytes bytes
    RequestTally unanswered;       // requests of the pair that got no answer in the end
    PairCoverage coverage;         // what its search listed, and the deeper search added
};

} // namespace lumio
