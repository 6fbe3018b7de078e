/*
 * Keeps the detail-page columns of places by id and postal answers by query in two maps, each
 * capped at capacity_ entries; Remember calls store them and Recall calls copy them back. A
 * disabled memo stores nothing, so every Recall misses.
 */
#include "engine/run/fetchmemo.h"

namespace lumio {

bool FetchMemo::RecallPlace(const std::string& gid, PlaceRow& row, ColumnCounts& counts) const
{
    const auto found = places_.find(gid);
    if (found == places_.end())
        return false;
    for (std::size_t k = 0; k < kDetailColumns.size(); ++k) {
        row[kDetailColumns[k]] = found->second.texts[k];
        // Counts are added rather than assigned, so any counts the caller already holds for these
        // columns are summed with the stored ones.
        counts[kDetailColumns[k]] += found->second.unconvertible[k];
    }
    return true;
}

void FetchMemo::RememberPlace(const std::string& gid, const PlaceRow& row, const ColumnCounts& counts)
{
    // Once a map is full, even a gid already stored is not updated: with capacity 2 and two places
    // kept, any call returns here.
    if (!enabled_ || places_.size() >= capacity_)
        return;
    DetailColumns columns;
    for (std::size_t k = 0; k < kDetailColumns.size(); ++k) {
        columns.texts[k] = row[kDetailColumns[k]];
        columns.unconvertible[k] = counts[kDetailColumns[k]];
    }
    places_.insert_or_assign(gid, std::move(columns));
}

std::optional<std::string> FetchMemo::RecallPostal(const std::string& query) const
{
    const auto found = postal_.find(query);
    if (found == postal_.end())
        return std::nullopt;
    return found->second;
}

void FetchMemo::RememberPostal(const std::string& query, std::string postalCode)
{
    if (enabled_ && postal_.size() < capacity_)
        postal_.insert_or_assign(query, std::move(postalCode));
}

} // namespace lumio
