// Two keys of the job a run walks, both short hexadecimal texts: its fingerprint (what
// the parts of a split run must share) and its selection key (what decides which places
// it lists, by which runs of the place history are compared). Both sum the job's texts
// (UTF-8) in code page 932, so that the keys kept on disk by earlier versions still match.
#pragma once

#include "engine/model/harvestjob.h"

#include <string>
#include <vector>

namespace lumio {

// One fingerprint of the job a run walks: its selection, its options and the program
// version (and the area lines the pairs come from), not which part of it a run is.
std::string JobFingerprint(const HarvestJob& job, const std::vector<std::string>& areaLines);

// The areas, categories, order and PayPay filter of the job: neither the program version
// nor the options that change what a run writes of the places it lists.
std::string SelectionKey(const HarvestJob& job, const std::vector<std::string>& areaLines);

} // namespace lumio
