// Characters that code page 932 cannot hold, counted column by column: the same text is
// read twice, converted as always ("?") and with a mark in their place; a column holds as
// many such characters as it holds more marks in the second reading. A "?" the service
// sent itself is in both readings and never counts.
#pragma once

#include "engine/model/placerow.h"

#include <array>
#include <string>
#include <string_view>

namespace lumio {

using ColumnCounts = std::array<int, kPlaceColumnCount>;

// Marks ("〓") in `cp932`, character by character.
int CountUnconvertibleMarks(std::string_view cp932);

// Adds to `counts`, for each of `columns`, the marks `marked` holds beyond `plain`'s.
template <typename Columns>
void AddUnconvertible(const PlaceRow& plain, const PlaceRow& marked, const Columns& columns, ColumnCounts& counts)
{
    for (const std::size_t column : columns)
        counts[column] += CountUnconvertibleMarks(marked[column]) - CountUnconvertibleMarks(plain[column]);
}

// The header text of `column` in UTF-8 ("店舗名" …).
std::string ColumnNameUtf8(std::size_t column);

} // namespace lumio
