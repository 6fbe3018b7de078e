#include "engine/history/changedescription.h"

#include "common/codepage.h"
#include "engine/output/formulaguard.h"
#include "engine/output/unconvertible.h"

#include <string_view>

namespace lumio {
namespace {

// The history keeps values as the file holds them; a spreadsheet hides the guard's apostrophe.
std::string_view Shown(std::string_view value)
{
    if (value.size() > 1 && value.front() == '\'' && NeedsFormulaGuard(value.substr(1)))
        value.remove_prefix(1);
    return value;
}

std::string ValueText(std::string_view value)
{
    static const std::string empty = Utf8ToCp932("（空欄）");
    return value.empty() ? empty : std::string(Shown(value));
}

} // namespace

std::string ChangeDescription(const ChangedPlace& place)
{
    static const std::string arrow = Utf8ToCp932(" → ");
    static const std::string separator = Utf8ToCp932("／");
    std::string text;
    for (const std::size_t column : place.columns) {
        if (column >= kPlaceColumnCount)
            continue;
        if (!text.empty())
            text += separator;
        text += Utf8ToCp932(ColumnNameUtf8(column) + ": ");
        text += ValueText(place.previous[column]);
        text += arrow;
        text += ValueText(place.row[column]);
    }
    return text;
}

} // namespace lumio
