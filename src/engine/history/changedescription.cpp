#include "changedescription.h"

#include "common/codepage.h"
#include "formulaguard.h"
#include "unconvertible.h"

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
    static const std::string empty = UTF8ToAnsi("（空欄）");
    return value.empty() ? empty : std::string(Shown(value));
}

} // namespace

std::string ChangeDescription(const ChangedPlace& place)
{
    static const std::string arrow = UTF8ToAnsi(" → ");
    static const std::string separator = UTF8ToAnsi("／");
    std::string text;
    for (const std::size_t column : place.columns) {
        if (column >= kPlaceColumnCount)
            continue;
        if (!text.empty())
            text += separator;
        text += UTF8ToAnsi(ColumnNameUtf8(column) + ": ");
        text += ValueText(place.previous[column]);
        text += arrow;
        text += ValueText(place.row[column]);
    }
    return text;
}

} // namespace lumio
