// The place history's part of a run's account: which history the run used and what it
// found against the previous complete run of the same selection.
#pragma once

#include <string>
#include <vector>

namespace lumio {

struct HistoryAccount {
    std::string file;                         // the history chosen (UTF-8); empty: no history (turned off)
    bool used = false;                        // opened and read (and recorded in, unless a part)
    bool recorded = false;                    // the run recorded its places (a part of a split run does not)
    std::string problem;                      // why the history could not be used (Japanese, UTF-8)
    std::string predecessor;                  // start of the previous complete run of the selection; empty: none
    bool compared = false;                    // the run completed and was compared with the history
    int newPlaces = 0;                        // places the history had never seen
    int changed = -1;                         // places whose values changed; -1: not compared
    int notListed = 0;                        // places the predecessor listed and this run did not
    int passedOverKnown = 0;                  // listings passed over as known (new places only)
    bool newOnly = false;                     // the run fetched new places only
    std::vector<std::string> differenceFiles; // written beside the output (UTF-8)
};

// The account's lines about the history (Japanese, UTF-8, each ending in a line feed);
// none when no history was chosen.
std::string HistoryAccountText(const HistoryAccount& history);

// The "history" object of the account's JSON.
std::string HistoryAccountJson(const HistoryAccount& history);

} // namespace lumio
