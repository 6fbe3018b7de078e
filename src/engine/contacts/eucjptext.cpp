// EUC-JP reading. On a byte that starts no readable character the reading goes on at the
// next byte, as the C library's converter did, so pages read as they always have.
#include "common/cp932table.h"
#include "engine/contacts/jischars.h"
#include "engine/contacts/jisreading.h"
#include "engine/contacts/jistext.h"

#include <cstddef>

namespace lumio::contacts {
namespace {

constexpr unsigned char kSingleShift2 = 0x8E; // half-width katakana follows
constexpr unsigned char kSingleShift3 = 0x8F; // a JIS X 0212 code follows

bool IsJisByte(unsigned char byte)
{
    return byte >= 0xA1 && byte <= 0xFE;
}

bool IsKanaByte(unsigned char byte)
{
    return byte >= 0xA1 && byte <= 0xDF;
}

class EucJpReader : public JisReading<EucJpReader> {
public:
    using JisReading::JisReading;

private:
    friend JisReading;

    void ReadOne()
    {
        const unsigned char lead = At(0);
        if (lead < 0x80)
            return Take(lead, 1);
        if (lead == kSingleShift2)
            return ReadKana();
        if (lead == kSingleShift3)
            return ReadJisX0212();
        if (!IsJisByte(lead))
            return Fail(1);
        if (!Has(2))
            return Cut();
        const char16_t ch = IsJisByte(At(1)) ? JisX0208Char(lead - 0xA0u, At(1) - 0xA0u) : Cp932Table::kNoChar;
        return ch == Cp932Table::kNoChar ? Fail(1) : Take(ch, 2);
    }

    void ReadKana()
    {
        if (!Has(2))
            return Cut();
        return IsKanaByte(At(1)) ? Take(static_cast<char16_t>(0xFF61 + (At(1) - 0xA1)), 2) : Fail(1);
    }

    void ReadJisX0212()
    {
        for (std::size_t i = 1; i < 3; ++i) {
            if (!Has(i + 1))
                return Cut();
            if (!IsJisByte(At(i)))
                return Fail(1);
        }
        // A well-formed code of a character code page 932 lacks is one character not read.
        const char16_t ch = JisX0212Char(At(1) - 0xA0u, At(2) - 0xA0u);
        return ch == Cp932Table::kNoChar ? Fail(3) : Take(ch, 3);
    }
};

} // namespace

JisText EucJpToUtf8(std::string_view body)
{
    return EucJpReader(body).Read();
}

} // namespace lumio::contacts
