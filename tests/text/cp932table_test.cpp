// Whole-table checks of the code page 932 conversion.
#include "common/codepage.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <map>
#include <string>

namespace lumio {
namespace {

bool IsLead(unsigned lead)
{
    return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
}

std::string Pair(unsigned code)
{
    return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// Codes that share their character with an earlier-chosen code; Windows writes
// the character back with the code on the right. Rows 0xED and 0xEE (the NEC
// copy of the IBM extension) never round-trip and are checked separately.
const std::map<unsigned, unsigned> kCanonicalCodes = {
    {0x8790, 0x81E0}, {0x8791, 0x81DF}, {0x8792, 0x81E7}, {0x8795, 0x81E3}, {0x8796, 0x81DB}, {0x8797, 0x81DA},
    {0x879A, 0x81E6}, {0x879B, 0x81BF}, {0x879C, 0x81BE}, {0xFA4A, 0x8754}, {0xFA4B, 0x8755}, {0xFA4C, 0x8756},
    {0xFA4D, 0x8757}, {0xFA4E, 0x8758}, {0xFA4F, 0x8759}, {0xFA50, 0x875A}, {0xFA51, 0x875B}, {0xFA52, 0x875C},
    {0xFA53, 0x875D}, {0xFA54, 0x81CA}, {0xFA58, 0x878A}, {0xFA59, 0x8782}, {0xFA5A, 0x8784}, {0xFA5B, 0x81E6},
};

TEST(Cp932Table, EveryDefinedDoubleByteCodeRoundTrips)
{
    int defined = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLead(lead) || lead == 0xED || lead == 0xEE) {
            continue;
        }
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            const unsigned code = lead << 8 | trail;
            const std::string utf8 = ToUTF8(Pair(code));
            if (utf8 == "?") {
                continue;
            }
            ++defined;
            const auto canonical = kCanonicalCodes.find(code);
            const unsigned expected = canonical == kCanonicalCodes.end() ? code : canonical->second;
            EXPECT_EQ(Utf8ToCp932(utf8), Pair(expected)) << std::hex << "code 0x" << code;
        }
    }
    // JIS rows, NEC row 13, IBM extension and the 1880 user-defined codes.
    EXPECT_EQ(defined, 6879 + 83 + 388 + 1880);
}

TEST(Cp932Table, NecSelectedIbmRowsWriteBackAsIbmExtension)
{
    int defined = 0;
    for (unsigned lead : {0xEDu, 0xEEu}) {
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            const std::string utf8 = ToUTF8(Pair(lead << 8 | trail));
            if (utf8 == "?") {
                continue;
            }
            ++defined;
            const std::string back = Utf8ToCp932(utf8);
            ASSERT_EQ(back.size(), 2u);
            const auto backLead = static_cast<unsigned char>(back[0]);
            // Only the not sign goes to its JIS code; everything else to rows 0xFA-0xFC.
            EXPECT_TRUE(backLead >= 0xFA || back == "\x81\xCA") << std::hex << (lead << 8 | trail);
            EXPECT_EQ(ToUTF8(back), utf8);
        }
    }
    EXPECT_EQ(defined, 374);
}

// The C library's own encoder makes the same choices for every character of the
// Basic Multilingual Plane, including the JIS forms it writes with Microsoft codes.
TEST(Cp932Table, EncoderAgreesWithTheCLibraryConverter)
{
    iconv_t cd = iconv_open("CP932", "UTF-32LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int mismatches = 0;
    for (char32_t ch = 1; ch < 0x10000; ++ch) {
        if (ch >= 0xD800 && ch <= 0xDFFF) {
            continue;
        }
        char in[4] = {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8 & 0xFF), 0, 0};
        char out[8] = {};
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = sizeof in;
        std::size_t outLeft = sizeof out;
        const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::string reference = ok ? std::string(out, sizeof out - outLeft) : std::string("?");
        std::string utf8;
        if (ch < 0x80) {
            utf8 = std::string(1, static_cast<char>(ch));
        } else if (ch < 0x800) {
            utf8 = {static_cast<char>(0xC0 | ch >> 6), static_cast<char>(0x80 | (ch & 0x3F))};
        } else {
            utf8 = {static_cast<char>(0xE0 | ch >> 12), static_cast<char>(0x80 | (ch >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (ch & 0x3F))};
        }
        if (Utf8ToCp932(utf8) != reference && ++mismatches <= 20) {
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(ch);
        }
    }
    iconv_close(cd);
    EXPECT_EQ(mismatches, 0);
}

} // namespace
} // namespace lumio
