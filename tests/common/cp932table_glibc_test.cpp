// The built-in code page 932 table against the C library's CP932 converter it was generated
// from (scripts/gen-jis-tables): every single byte and every pair of bytes. Linux only: the
// reference is glibc's iconv, which the Windows build does not have (that build carries the
// same table, which is what makes it the same there).
#include "common/cp932table.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace lumio {
namespace {

class GlibcCp932 {
public:
    GlibcCp932() : cd_(iconv_open("UTF-16LE", "CP932")) {}
    ~GlibcCp932()
    {
        if (Opened())
            iconv_close(cd_);
    }
    GlibcCp932(const GlibcCp932&) = delete;
    GlibcCp932& operator=(const GlibcCp932&) = delete;

    bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The one UTF-16 unit that `bytes` read as, as a whole; kNoChar otherwise.
    char16_t Decode(std::string bytes)
    {
        char out[8] = {};
        char* in = bytes.data();
        std::size_t inLeft = bytes.size();
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        const std::size_t done = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (done == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 2)
            return Cp932Table::kNoChar;
        return static_cast<char16_t>(static_cast<unsigned char>(out[1]) << 8 | static_cast<unsigned char>(out[0]));
    }

private:
    iconv_t cd_;
};

TEST(Cp932TableMatchesGlibc, EverySingleByteAndEveryPair)
{
    GlibcCp932 glibc;
    ASSERT_TRUE(glibc.Opened());
    const Cp932Table& table = Cp932Table::Get();
    int mismatches = 0;
    int pairs = 0;
    for (unsigned first = 0; first < 0x100; ++first) {
        const auto lead = static_cast<unsigned char>(first);
        if (table.DecodeSingle(lead) != glibc.Decode(std::string(1, static_cast<char>(lead))) && ++mismatches <= 20)
            ADD_FAILURE() << std::hex << "byte 0x" << first;
        for (unsigned second = 0; second < 0x100; ++second) {
            const auto trail = static_cast<unsigned char>(second);
            const char16_t expected = glibc.Decode({static_cast<char>(lead), static_cast<char>(trail)});
            pairs += expected != Cp932Table::kNoChar ? 1 : 0;
            if (table.DecodeDouble(lead, trail) != expected && ++mismatches <= 20)
                ADD_FAILURE() << std::hex << "pair 0x" << (first << 8 | second);
        }
    }
    EXPECT_EQ(mismatches, 0);
    // JIS rows, NEC row 13, both copies of the IBM extension and the user-defined area.
    EXPECT_EQ(pairs, 6879 + 83 + 388 + 374 + 1880);
}

} // namespace
} // namespace lumio
