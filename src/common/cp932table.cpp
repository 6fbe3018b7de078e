// The decode pairs are the program's own data (cp932data.inc, written once from the C
// library's CP932 converter by scripts/gen-jis-tables), so the table is the same on every
// system; the encoder is derived from them once, then every conversion is a plain array
// look-up (linear, no shared mutable state).
#include "common/cp932table.h"

#include "common/textops.h"

#include <cstddef>

namespace lumio {
namespace {

// The trail bytes the data rows cover; no other trail byte forms a character.
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFC;

#include "common/cp932data.inc"

static_assert(sizeof kCp932Double[0] / sizeof kCp932Double[0][0] == kLastTrail - kFirstTrail + 1);

// Where one character has several codes, the encoder takes the one Windows takes:
// the JIS rows first, then the NEC special row 0x87, then the IBM extension rows
// 0xFA-0xFC, and never the NEC-selected copies of the IBM extension (0xED, 0xEE).
int DuplicateRank(unsigned char lead)
{
    if (lead == 0x87) {
        return 1;
    }
    if (lead >= 0xFA) {
        return 2;
    }
    if (lead == 0xED || lead == 0xEE) {
        return 3;
    }
    return 0;
}

// Characters of the JIS forms of the table, and the yen sign and overline, that
// Windows writes with the code of their Microsoft or ASCII partner.
struct ExtraForm {
    char32_t ch;
    std::uint16_t code;
};
constexpr ExtraForm kExtraForms[] = {
    {0x301C, 0x8160}, // WAVE DASH, as FULLWIDTH TILDE
    {0x2212, 0x817C}, // MINUS SIGN, as FULLWIDTH HYPHEN-MINUS
    {0x2016, 0x8161}, // DOUBLE VERTICAL LINE, as PARALLEL TO
    {0x2014, 0x815C}, // EM DASH, as HORIZONTAL BAR
    {0x00A2, 0x8191}, // CENT SIGN
    {0x00A3, 0x8192}, // POUND SIGN
    {0x00AC, 0x81CA}, // NOT SIGN
    {0x00A5, 0x005C}, // YEN SIGN, shown for 0x5C by Japanese fonts
    {0x203E, 0x007E}, // OVERLINE, shown for 0x7E by Japanese fonts
};

} // namespace

const Cp932Table& Cp932Table::Get()
{
    static const Cp932Table table;
    return table;
}

Cp932Table::Cp932Table() : double_(0x10000, kNoChar), encode_(0x10000, kNoForm)
{
    for (unsigned byte = 0; byte < 0x100; ++byte) {
        single_[byte] = kCp932Single[byte];
        if (single_[byte] != kNoChar) {
            encode_[single_[byte]] = static_cast<std::uint16_t>(byte);
        }
    }
    std::size_t row = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) {
            continue;
        }
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            const char16_t ch = kCp932Double[row][trail - kFirstTrail];
            if (ch == kNoChar) {
                continue;
            }
            const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
            double_[code] = ch;
            std::uint16_t& form = encode_[ch];
            if (form == kNoForm
                || (form >= 0x100
                    && DuplicateRank(static_cast<unsigned char>(lead))
                           < DuplicateRank(static_cast<unsigned char>(form >> 8)))) {
                form = code;
            }
        }
        ++row;
    }
    for (const ExtraForm& extra : kExtraForms) {
        encode_[extra.ch] = extra.code;
    }
}

} // namespace lumio
