#include "fetchmemo.h"

namespace lumio {

bool FetchMemo::RecallPlace(const std::string& gid, PlaceRow& row) const
{
    const auto found = places_.find(gid);
    if (found == places_.end())
        return false;
    for (std::size_t k = 0; k < kDetailColumns.size(); ++k)
        row[kDetailColumns[k]] = found->second[k];
    return true;
}

void FetchMemo::RememberPlace(const std::string& gid, const PlaceRow& row)
{
    if (!enabled_)
        return;
    DetailColumns columns;
    for (std::size_t k = 0; k < kDetailColumns.size(); ++k)
        columns[k] = row[kDetailColumns[k]];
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
    if (enabled_)
        postal_.insert_or_assign(query, std::move(postalCode));
}

} // namespace lumio
