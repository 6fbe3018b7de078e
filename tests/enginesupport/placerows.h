// Place rows as the tests make and read them.
#pragma once

#include "csvcheck.h"
#include "engine/model/placerow.h"

#include <string>
#include <vector>

namespace lumio::test {

// A row with a name, an address and a telephone number given in UTF-8 (held in code page
// 932, as a run writes them); the other columns empty.
PlaceRow PlaceRowOf(const std::string& name, const std::string& address, const std::string& tel);

// The place id of each row of a written file, from its page URL ("...gid=<id>"), in order.
std::vector<std::string> PageIds(const CsvFile& file);

} // namespace lumio::test
