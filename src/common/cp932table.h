// The code page 932 (Windows-31J) character table in both directions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace lumio {

class Cp932Table {
public:
    // Marks a byte or byte pair that stands for no character.
    static constexpr char16_t kNoChar = 0xFFFF;
    // Marks a character without a code page 932 form.
    static constexpr std::uint16_t kNoForm = 0xFFFF;

    // The one table of the process, built on first use; safe to share between threads.
    static const Cp932Table& Get();

    // The character of a single byte; kNoChar for lead bytes and undefined bytes.
    char16_t DecodeSingle(unsigned char byte) const { return single_[byte]; }

    // The character of a lead byte and a trail byte; kNoChar when the pair is undefined.
    char16_t DecodeDouble(unsigned char lead, unsigned char trail) const
    {
        return double_[(static_cast<std::size_t>(lead) << 8) | trail];
    }

    // The code of a character: below 0x100 one byte, otherwise lead << 8 | trail;
    // kNoForm when code page 932 has no form for it.
    std::uint16_t Encode(char32_t ch) const { return ch < 0x10000 ? encode_[ch] : kNoForm; }

private:
    Cp932Table();

    std::array<char16_t, 256> single_{};
    std::vector<char16_t> double_;
    std::vector<std::uint16_t> encode_;
};

} // namespace lumio
