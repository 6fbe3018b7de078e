// What the journal keeps of one pair that has ended.
#pragma once

#include "engine/model/paircoverage.h"
#include "engine/model/requesttally.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumio {

struct JournalPairRecord {
    std::size_t pairIndex = 0;     // in the walk order of the run's pair list (of its part)
    std::uint64_t csvBytes = 0;    // the output file's length once the pair had ended
    int rows = 0;                  // data rows of the file at that point
    std::uint64_t csvChecksum = 0; // ByteChecksum of the file's first csvBytes bytes
    RequestTally unanswered;       // requests of the pair that got no answer in the end
    PairCoverage coverage;         // what its search listed, and the deeper search added
};

// What the journal keeps of one town or block search of a pair that has not ended yet:
// enough to continue the pair at the search after it.
struct JournalTownRecord {
    std::size_t pairIndex = 0;  // the pair being split
    int searchNumber = 0;       // rising within the pair; 0: the pair's own searches are done
    std::size_t town = 0;       // the town searched (index in its city's towns)
    int block = 0;              // 0: the town itself; k: its k-th block
    bool atCap = false;         // the search's reply reached the cap
    std::uint64_t csvBytes = 0; // as in a pair record, once the search's listings were done
    int rows = 0;
    std::uint64_t csvChecksum = 0;
    RequestTally unanswered;              // the pair's so far
    PairCoverage coverage;                // the pair's so far
    std::vector<std::string> newlyListed; // place ids the pair listed since its previous record
};

} // namespace lumio
