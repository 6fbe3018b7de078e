// The table is read from the C library's CP932 converter once, then every
// conversion is a plain array look-up (linear, no shared mutable state).
#include "cp932table.h"

#include "textops.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace lumio {
namespace {

class Decoder {
public:
    Decoder() : cd_(iconv_open("UTF-16LE", "CP932"))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("the code page 932 converter of the C library is missing");
        }
    }
    ~Decoder() { iconv_close(cd_); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // The one UTF-16 unit that `bytes` decode to as a whole; kNoChar otherwise.
    char16_t Decode(std::string bytes)
    {
        char out[8] = {};
        char* in = bytes.data();
        std::size_t inLeft = bytes.size();
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        const std::size_t done = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (done == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 2) {
            return Cp932Table::kNoChar;
        }
        const auto lo = static_cast<unsigned char>(out[0]);
        const auto hi = static_cast<unsigned char>(out[1]);
        return static_cast<char16_t>(hi << 8 | lo);
    }

private:
    iconv_t cd_;
};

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
    Decoder decoder;
    for (unsigned byte = 0; byte < 0x100; ++byte) {
        single_[byte] = IsLeadByte(static_cast<unsigned char>(byte))
                          ? kNoChar
                          : decoder.Decode(std::string(1, static_cast<char>(byte)));
        if (single_[byte] != kNoChar) {
            encode_[single_[byte]] = static_cast<std::uint16_t>(byte);
        }
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) {
            continue;
        }
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
            const char16_t ch = decoder.Decode(std::string(pair, 2));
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
    }
    for (const ExtraForm& extra : kExtraForms) {
        encode_[extra.ch] = extra.code;
    }
}

} // namespace lumio
