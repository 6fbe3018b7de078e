#include "engine/history/differencemarks.h"

namespace lumio {

DifferenceMarks MarksOf(const HistoryDifferences& differences)
{
    DifferenceMarks marks;
    for (const PlaceRow& row : differences.added)
        marks.added.insert(row[kColPageUrl]);
    for (const ChangedPlace& place : differences.changed)
        marks.changed.insert(place.row[kColPageUrl]);
    for (const NotListedPlace& place : differences.notListed)
        marks.notListed.push_back(place.row);
    return marks;
}

} // namespace lumio
