// Row and cell go to the Shift_JIS code of the same position (rows past 94 are the user-defined
// area of code page 932), then through the code page 932 table. The JIS X 0212 codes that
// code page 932 shares have no rule; their list is generated (scripts/gen-jis-tables).
#include "engine/contacts/jischars.h"

#include "common/cp932table.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace lumio::contacts {
namespace {

struct JisX0212Form {
    std::uint16_t jis;   // row + 0x20 << 8 | cell + 0x20
    std::uint16_t cp932; // lead << 8 | trail
};

#include "engine/contacts/jisx0212data.inc"

constexpr unsigned kUserAreaFirstRow = 85;
constexpr unsigned kLastRow = 94;

bool IsRowCell(unsigned row, unsigned cell)
{
    return row >= 1 && row <= kLastRow && cell >= 1 && cell <= kLastRow;
}

// The character of Shift_JIS row and cell, rows 1-120 (Shift_JIS runs on past JIS X 0208's 94).
char16_t ShiftJisChar(unsigned row, unsigned cell)
{
    const unsigned lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
    const unsigned trail = row % 2 == 1 ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
    return Cp932Table::Get().DecodeDouble(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
}

} // namespace

char16_t JisX0208Char(unsigned row, unsigned cell)
{
    if (!IsRowCell(row, cell))
        return Cp932Table::kNoChar;
    return ShiftJisChar(row < kUserAreaFirstRow ? row : row + 10, cell);
}

char16_t JisX0212Char(unsigned row, unsigned cell)
{
    if (!IsRowCell(row, cell))
        return Cp932Table::kNoChar;
    if (row >= kUserAreaFirstRow)
        return ShiftJisChar(row + 20, cell);
    const auto jis = static_cast<std::uint16_t>((row + 0x20) << 8 | (cell + 0x20));
    const auto* form = std::lower_bound(std::begin(kJisX0212Forms), std::end(kJisX0212Forms), jis,
                                        [](const JisX0212Form& f, std::uint16_t code) { return f.jis < code; });
    if (form == std::end(kJisX0212Forms) || form->jis != jis)
        return Cp932Table::kNoChar;
    return Cp932Table::Get().DecodeDouble(static_cast<unsigned char>(form->cp932 >> 8),
                                          static_cast<unsigned char>(form->cp932 & 0xFF));
}

void AppendUtf8(std::string& text, char16_t ch)
{
    if (ch < 0x80) {
        text += static_cast<char>(ch);
    } else if (ch < 0x800) {
        text += static_cast<char>(0xC0 | ch >> 6);
        text += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | ch >> 12);
        text += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

} // namespace lumio::contacts
