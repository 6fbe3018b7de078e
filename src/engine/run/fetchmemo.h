// What a run has already read, so that it asks the service only what it does not know:
// the detail-page columns of each place by its id, and the postal answer of each query.
//
// Only column texts are kept, never pages. A run starts with an empty memo (a continued
// run too); the file is the same with and without it, given the same replies.
#pragma once

#include "engine/model/placerow.h"
#include "engine/output/unconvertible.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>

namespace lumio {

class FetchMemo {
public:
    // A memo that is not `enabled` remembers nothing (for tests and benchmarks that
    // compare a run with and without it).
    explicit FetchMemo(bool enabled, std::size_t capacity = kDefaultCapacity) : enabled_(enabled), capacity_(capacity)
    {
    }

    // Places (and postal queries) kept at the most: some hundred bytes each, so a run of
    // any length stays within tens of megabytes. Past it, new ones are fetched as usual.
    static constexpr std::size_t kDefaultCapacity = 100'000;

    // Fills the detail-page columns of `row` from the first complete read of place `gid`;
    // false when there was none.
    // `counts` gets the characters of those columns that code page 932 could not hold.
    bool RecallPlace(const std::string& gid, PlaceRow& row, ColumnCounts& counts) const;
    // Keeps the detail-page columns of `row`, read completely from place `gid`'s page.
    void RememberPlace(const std::string& gid, const PlaceRow& row, const ColumnCounts& counts);

    // The answer the postal service gave to `query`, if it answered before.
    std::optional<std::string> RecallPostal(const std::string& query) const;
    void RememberPostal(const std::string& query, std::string postalCode);

    std::size_t PlaceCount() const { return places_.size(); }

    // The columns a place's detail page fills; the others come from each listing.
    static constexpr std::array<std::size_t, 12> kDetailColumns = {
        kColName,     kColIntro, kColAddress,  kColAccess,      kColHomePage,     kColInstagram,
        kColFacebook, kColHours, kColHolidays, kColLunchBudget, kColDinnerBudget, kColFeatures};

private:
    struct DetailColumns {
        std::array<std::string, kDetailColumns.size()> texts;
        std::array<int, kDetailColumns.size()> unconvertible{};
    };

    bool enabled_;
    std::size_t capacity_;
    std::unordered_map<std::string, DetailColumns> places_;
    std::unordered_map<std::string, std::string> postal_;
};

} // namespace lumio
