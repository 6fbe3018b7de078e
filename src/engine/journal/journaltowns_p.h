// Private to the engine. The journal's words for town searches: a record of each town or
// block search of a pair being split, and the town fields a pair record adds when the
// pair was split.
#pragma once

#include "engine/model/pairrecord.h"

#include <string>
#include <vector>

namespace lumio::journal_format {

// "town …": the payload of a town record.
std::string TownRecordPayload(const JournalTownRecord& record);
// The fields of a line beginning with "town"; false when they are not a town record.
bool ParseTownRecord(const std::vector<std::string>& fields, JournalTownRecord& record);

// " <split> <town searches> <town listings> <towns at the cap>" for a pair that was split
// (or found no towns); empty otherwise, so that every other record keeps its bytes.
std::string TownCoverageFields(const PairCoverage& coverage);
// Reads the four fields from `fields[first]` on into `coverage`.
bool ParseTownCoverageFields(const std::vector<std::string>& fields, std::size_t first, PairCoverage& coverage);

} // namespace lumio::journal_format
