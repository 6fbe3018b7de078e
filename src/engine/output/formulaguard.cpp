#include "engine/output/formulaguard.h"

namespace lumio {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An optional sign, one or more digits, then optionally "." and one or more digits.
bool IsPlainDecimal(std::string_view value)
{
    std::size_t at = 0;
    if (at < value.size() && (value[at] == '+' || value[at] == '-'))
        ++at;
    const std::size_t wholeStart = at;
    while (at < value.size() && IsDigit(value[at]))
        ++at;
    if (at == wholeStart)
        return false;
    if (at == value.size())
        return true;
    if (value[at] != '.')
        return false;
    const std::size_t fractionStart = ++at;
    while (at < value.size() && IsDigit(value[at]))
        ++at;
    return at > fractionStart && at == value.size();
}

} // namespace

bool NeedsFormulaGuard(std::string_view value)
{
    // Every trigger is one ASCII byte, never the lead byte of a double-byte character, so
    // a value that starts with one has a second character exactly when it has a second byte.
    if (value.size() < 2)
        return false;
    switch (value.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return !IsPlainDecimal(value);
    default:
        return false;
    }
}

std::string GuardedCellValue(std::string_view value)
{
    std::string cell;
    if (NeedsFormulaGuard(value))
        cell += '\'';
    cell += value;
    return cell;
}

} // namespace lumio
