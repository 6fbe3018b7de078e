// Area lines from an area selection: "AreaID CityID,city text,latitude,longitude".
#pragma once

#include "engine/model/harvestjob.h"
#include "refdb/refdb.h"

#include <functional>
#include <string>
#include <vector>

namespace lumio {

// Prefecture mode (prefectureIndex below 1): every city of the ticked prefectures, by
// prefecture and city id, the city text being prefecture name + city name.
// City mode: the ticked cities of prefecture prefectureIndex, by city id, the city text
// being the trimmed prefectureName + city name.
// The selection's texts and the lines are UTF-8 (the reference database's code page 932
// stays behind its interface). An empty selection gives no lines and runs no query.
// Throws RefDbError.
std::vector<std::string> BuildAreaLines(const AreaSelection& selection, RefDatabase& database);

// The front end's database, opened when first asked for; throws RefDbError when it cannot.
using DatabaseSource = std::function<RefDatabase&()>;

// A new run's area lines into `job` (job.areaLines), built by the front end before the
// worker starts, on the thread that owns the database. A database that fails leaves no
// lines and its message in job.areaQueryFailure, for the run to report. A continued job
// (job.resume) has its lines from the journal and runs no query.
void PutAreaLines(HarvestJob& job, const DatabaseSource& database);

} // namespace lumio
