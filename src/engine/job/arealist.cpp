/*
 * Builds a run's area lines from the area selection by querying the reference database. In
 * prefecture mode it queries by ticked positions, and in city mode by ticked names within one
 * prefecture. Selection texts are converted to code page 932 for the queries and each built line
 * back to UTF-8. PutAreaLines stores the result in the job and records a database failure as a
 * message instead of throwing.
 */
#include "engine/job/arealist.h"

#include "common/codepage.h"
#include "common/textops.h"

namespace lumio {

namespace {

// The line in code page 932, as the database gives its names.
std::string AreaLine(const CityRow& row, std::string_view prefectureName)
{
    // The area and city ids are joined with no separator into the line's first field.
    std::string line = row.AreaID + row.CityID;
    line += ',';
    line += prefectureName;
    line += row.CityName;
    line += ',';
    line += row.CityLat;
    line += ',';
    line += row.CityLon;
    return line;
}

} // namespace

std::vector<std::string> BuildAreaLines(const AreaSelection& selection, RefDatabase& database)
{
    std::vector<std::string> lines;
    if (selection.ticked.empty())
        return lines;
    if (selection.prefectureIndex < 1) {
        std::vector<int> positions;
        positions.reserve(selection.ticked.size());
        for (const AreaEntry& entry : selection.ticked)
            positions.push_back(entry.position);
        for (const CityRow& row : database.QueryTickedPrefectureCities(positions))
            lines.push_back(ToUTF8(AreaLine(row, row.AreaName)));
    } else {
        std::vector<std::string> names;
        names.reserve(selection.ticked.size());
        for (const AreaEntry& entry : selection.ticked)
            names.push_back(Utf8ToCp932(TrimText(entry.text)));
        const std::string prefectureName = Utf8ToCp932(TrimText(selection.prefectureName));
        for (const CityRow& row : database.QueryNamedCities(names, selection.prefectureIndex))
            lines.push_back(ToUTF8(AreaLine(row, prefectureName)));
    }
    return lines;
}

void PutAreaLines(HarvestJob& job, const DatabaseSource& database)
{
    job.areaLines.clear();
    job.areaQueryFailure.clear();
    // A continued job keeps both fields empty here, as its lines come from the journal.
    if (job.resume)
        return;
    try {
        job.areaLines = BuildAreaLines(job.area, database());
    } catch (const RefDbError& error) {
        job.areaLines.clear();
        job.areaQueryFailure = std::string("地域の一覧をデータベースから読み込めませんでした。\n") + error.what();
    }
}

} // namespace lumio
