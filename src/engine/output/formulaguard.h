// Keeps spreadsheet programs from running a CSV value as a formula.
//
// The values come from pages that shop owners write themselves, so a value such as
// =HYPERLINK(...) must open as the text it is. Spreadsheets show a cell whose text
// starts with an apostrophe as that text, without the apostrophe.
#pragma once

#include <string>
#include <string_view>

namespace lumio {

// True for a value of at least two characters that starts with "=", "+", "-", "@", a tab
// or a carriage return and is not a plain decimal number (an optional sign, digits, and
// optionally "." and digits). Full-width signs are text to a spreadsheet and never count.
bool NeedsFormulaGuard(std::string_view value);

// The value as the CSV file holds it: with an apostrophe before it when it needs the guard.
std::string GuardedCellValue(std::string_view value);

} // namespace lumio
