// ISO-2022-JP reading: escape sequences switch the set that the following bytes are read in.
// As the C library's converter did, controls and blanks read as ASCII in every set and a
// line end keeps the set.
#include "common/cp932table.h"
#include "engine/contacts/jischars.h"
#include "engine/contacts/jisreading.h"
#include "engine/contacts/jistext.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace lumio::contacts {
namespace {

constexpr char kEscape = '\x1B';

enum class Set {
    Ascii,
    JisRoman,
    Kana,
    JisX0208,
    JisX0212,
    OtherDoubleByte, // GB 2312, KS C 5601: recognised, not read
};

enum class Escape {
    Designate,    // the set of the bytes that follow
    DesignateG2,  // a Latin set of ISO-2022-JP-2, reached only by ESC N: no character of its own
    SingleShift2, // ESC N: one character of the Latin set follows
};

struct KnownEscape {
    std::string_view bytes; // after ESC
    Escape kind;
    Set set = Set::Ascii;
};

constexpr std::array<KnownEscape, 11> kEscapes{{
    {"(B", Escape::Designate, Set::Ascii},
    {"(J", Escape::Designate, Set::JisRoman},
    {"(I", Escape::Designate, Set::Kana},
    {"$@", Escape::Designate, Set::JisX0208},
    {"$B", Escape::Designate, Set::JisX0208},
    {"$(D", Escape::Designate, Set::JisX0212},
    {"$A", Escape::Designate, Set::OtherDoubleByte},
    {"$(C", Escape::Designate, Set::OtherDoubleByte},
    {".A", Escape::DesignateG2},
    {".F", Escape::DesignateG2},
    {"N", Escape::SingleShift2},
}};

class Iso2022JpReader : public JisReading<Iso2022JpReader> {
public:
    using JisReading::JisReading;

private:
    friend JisReading;

    void ReadOne()
    {
        const unsigned char byte = At(0);
        if (byte == kEscape)
            return ReadEscape();
        if (byte >= 0x80)
            return Fail(1);
        if (byte <= 0x20 || byte == 0x7F)
            return Take(byte, 1);
        switch (set_) {
        case Set::Ascii:
            return Take(byte, 1);
        case Set::JisRoman:
            return Take(byte == 0x5C ? u'\u00A5' : byte == 0x7E ? u'\u203E' : byte, 1);
        case Set::Kana:
            return byte <= 0x5F ? Take(static_cast<char16_t>(0xFF61 + (byte - 0x21)), 1) : Fail(1);
        case Set::JisX0208:
        case Set::JisX0212:
        case Set::OtherDoubleByte:
            return ReadDoubleByte();
        }
    }

    void ReadDoubleByte()
    {
        if (!Has(2))
            return Cut();
        const unsigned char trail = At(1);
        if (trail <= 0x20 || trail >= 0x7F)
            return Fail(1);
        const unsigned row = At(0) - 0x20u;
        const unsigned cell = trail - 0x20u;
        if (set_ == Set::JisX0208) {
            // A JIS X 0208 code without a character: its first byte only, as before.
            const char16_t ch = JisX0208Char(row, cell);
            return ch == Cp932Table::kNoChar ? Fail(1) : Take(ch, 2);
        }
        // A character of a set not read (or JIS X 0212 outside code page 932) is one U+FFFD.
        const char16_t ch = set_ == Set::JisX0212 ? JisX0212Char(row, cell) : Cp932Table::kNoChar;
        return ch == Cp932Table::kNoChar ? Fail(2) : Take(ch, 2);
    }

    void ReadEscape()
    {
        const std::string_view rest = body_.substr(pos_ + 1);
        for (const KnownEscape& escape : kEscapes) {
            if (rest.size() < escape.bytes.size()) {
                if (escape.bytes.starts_with(rest))
                    return Cut();
                continue;
            }
            if (!rest.starts_with(escape.bytes))
                continue;
            const std::size_t length = 1 + escape.bytes.size();
            if (escape.kind != Escape::SingleShift2) {
                set_ = escape.kind == Escape::Designate ? escape.set : set_;
                pos_ += length;
            } else if (!Has(length + 1)) {
                Cut();
            } else {
                Fail(length + 1); // a Latin character of ISO-2022-JP-2, not read
            }
            return;
        }
        Fail(1);
    }

    Set set_ = Set::Ascii;
};

} // namespace

JisText Iso2022JpToUtf8(std::string_view body)
{
    return Iso2022JpReader(body).Read();
}

} // namespace lumio::contacts
