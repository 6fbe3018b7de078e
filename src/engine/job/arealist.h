// Area lines from an area selection: "AreaID CityID,city text,latitude,longitude".
#pragma once

#include "harvestjob.h"
#include "refdb/refdb.h"

#include <string>
#include <vector>

namespace lumio {

// Prefecture mode (prefectureIndex below 1): every city of the ticked prefectures, by
// prefecture and city id, the city text being prefecture name + city name.
// City mode: the ticked cities of prefecture prefectureIndex, by city id, the city text
// being the trimmed prefectureName + city name.
// An empty selection gives no lines and runs no query. Throws RefDbError.
std::vector<std::string> BuildAreaLines(const AreaSelection& selection, RefDatabase& database);

} // namespace lumio
