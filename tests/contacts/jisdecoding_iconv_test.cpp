// The EUC-JP and ISO-2022-JP readers against the C library's converters that the page
// reader used before (EUC-JP-MS, ISO-2022-JP-2): every EUC-JP two-byte code, every 0x8E and
// 0x8F sequence and a set of ISO-2022-JP texts, read both ways. Where the readings differ, the
// cases are counted by kind and printed. Linux only: glibc's iconv is the reference, and the
// Windows build has no iconv.
#include "common/cp932table.h"
#include "engine/contacts/jistext.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace lumio::contacts {
namespace {

// The reading the page reader did with iconv: an unreadable byte becomes U+FFFD and the
// reading goes on at the next byte; a character cut short at the end leaves it clean.
class IconvReader {
public:
    explicit IconvReader(const char* charset) : cd_(iconv_open("UTF-8", charset)) {}
    ~IconvReader()
    {
        if (Opened())
            iconv_close(cd_);
    }
    IconvReader(const IconvReader&) = delete;
    IconvReader& operator=(const IconvReader&) = delete;

    bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    JisText Read(std::string body)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        JisText reading;
        char* in = body.data();
        std::size_t inLeft = body.size();
        char buffer[256];
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t done = iconv(cd_, &in, &inLeft, &out, &outLeft);
            reading.text.append(buffer, static_cast<std::size_t>(out - buffer));
            if (done != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG)
                continue;
            reading.text += "\xEF\xBF\xBD";
            if (errno == EINVAL)
                break;
            reading.clean = false;
            ++in;
            --inLeft;
        }
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &out, &outLeft);
        reading.text.append(buffer, static_cast<std::size_t>(out - buffer));
        return reading;
    }

private:
    iconv_t cd_;
};

bool Same(const JisText& a, const JisText& b)
{
    return a.text == b.text && a.clean == b.clean;
}

bool IsReplacement(const JisText& reading)
{
    return reading.text.find("\xEF\xBF\xBD") != std::string::npos;
}

// Differences by kind, printed at the end of a test.
class DifferenceCount {
public:
    explicit DifferenceCount(const char* title) : title_(title) {}
    ~DifferenceCount()
    {
        std::printf("%s\n", title_);
        for (const auto& [kind, count] : counts_)
            std::printf("  %6d  %s\n", count, kind.c_str());
        if (counts_.empty())
            std::printf("  none\n");
    }
    DifferenceCount(const DifferenceCount&) = delete;
    DifferenceCount& operator=(const DifferenceCount&) = delete;

    void Add(const std::string& kind) { ++counts_[kind]; }

private:
    const char* title_;
    std::map<std::string, int> counts_;
};

// The code page 932 codes the characters of UTF-8 `text` are written with (kNoForm for none).
std::vector<std::uint16_t> Cp932Forms(std::string_view text)
{
    std::vector<std::uint16_t> forms;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            ch = ch << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        forms.push_back(lumio::Cp932Table::Get().Encode(ch));
        i += length;
    }
    return forms;
}

std::string Hex(unsigned byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::string Bytes(std::initializer_list<unsigned> values)
{
    std::string bytes;
    for (const unsigned value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

TEST(JisDecodingAgainstIconv, EucJpTwoByteCodesAndKana)
{
    IconvReader iconvReader("EUC-JP-MS");
    ASSERT_TRUE(iconvReader.Opened());
    DifferenceCount differences("EUC-JP two-byte sequences (first byte 0x80-0xFF, any second byte):");
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            const std::string bytes = Bytes({lead, trail});
            const JisText before = iconvReader.Read(bytes);
            const JisText now = EucJpToUtf8(bytes);
            const bool jisRows1To84 = lead >= 0xA1 && lead <= 0xF4 && trail >= 0xA1 && trail <= 0xFE;
            const bool kana = lead == 0x8E && trail >= 0xA1 && trail <= 0xDF;
            if (jisRows1To84 || kana) {
                // What real Japanese pages use reads exactly as before.
                EXPECT_TRUE(Same(before, now)) << std::hex << lead << ' ' << trail;
            } else if (!Same(before, now)) {
                // Elsewhere the new reading only puts U+FFFD where the old one read a byte.
                EXPECT_TRUE(IsReplacement(now)) << std::hex << lead << ' ' << trail;
                const bool c1 = (lead < 0xA0 && lead != 0x8E && lead != 0x8F) || (trail >= 0x80 && trail < 0xA0);
                differences.Add(c1 ? "C1 control byte (0x80-0x9F): was read as U+0080-U+009F, now U+FFFD"
                                   : "cut at the end before, unreadable now: " + Hex(lead) + " " + Hex(trail));
            }
        }
    }
}

TEST(JisDecodingAgainstIconv, EucJpJisX0212)
{
    IconvReader iconvReader("EUC-JP-MS");
    ASSERT_TRUE(iconvReader.Opened());
    DifferenceCount differences("EUC-JP 0x8F sequences (any two bytes after 0x8F):");
    int charactersKept = 0;
    for (unsigned first = 0; first <= 0xFF; ++first) {
        for (unsigned second = 0; second <= 0xFF; ++second) {
            const std::string bytes = Bytes({0x8F, first, second});
            const JisText before = iconvReader.Read(bytes);
            const JisText now = EucJpToUtf8(bytes);
            if (!IsReplacement(now)) {
                // Every JIS X 0212 character still read is the one EUC-JP-MS gives.
                EXPECT_TRUE(Same(before, now)) << std::hex << first << ' ' << second;
                ++charactersKept;
                continue;
            }
            if (Same(before, now))
                continue;
            const bool wellFormed = first >= 0xA1 && first <= 0xFE && second >= 0xA1 && second <= 0xFE;
            if (wellFormed && before.clean)
                differences.Add("JIS X 0212 character without a code page 932 form: now U+FFFD");
            else if (wellFormed)
                differences.Add("code without a character: one U+FFFD, no longer read on from its 2nd byte");
            else
                differences.Add("C1 control byte after an invalid 0x8F: now U+FFFD");
        }
    }
    std::printf("JIS X 0212 characters read as before: %d\n", charactersKept);
    EXPECT_EQ(charactersKept, 388 + 940); // the shared characters and the user-defined area
}

// Texts in the sets ISO-2022-JP-2 names: every code of each double-byte set, every byte of
// each single-byte set, each behind its escape.
TEST(JisDecodingAgainstIconv, Iso2022JpTexts)
{
    IconvReader iconvReader("ISO-2022-JP-2");
    ASSERT_TRUE(iconvReader.Opened());
    DifferenceCount differences("ISO-2022-JP texts (one code each, behind its escape):");
    const std::map<std::string, std::string> doubleByteSets = {
        {"$B", "JIS X 0208"}, {"$@", "JIS X 0208 (1978)"}, {"$(D", "JIS X 0212"},
        {"$A", "GB 2312"},    {"$(C", "KS C 5601"},
    };
    for (const auto& [escape, set] : doubleByteSets) {
        for (unsigned row = 0x21; row <= 0x7E; ++row) {
            for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
                const std::string bytes = "\x1B" + escape + Bytes({row, cell}) + "\x1B(B.";
                const JisText before = iconvReader.Read(bytes);
                const JisText now = Iso2022JpToUtf8(bytes);
                if (Same(before, now))
                    continue;
                if (!IsReplacement(now)) {
                    // A character read differently is the code page 932 one, and writes the
                    // same code page 932 bytes as the old one (or the old one had none).
                    const std::vector<std::uint16_t> oldForms = Cp932Forms(before.text);
                    const bool oldHadNoForm =
                        std::find(oldForms.begin(), oldForms.end(), lumio::Cp932Table::kNoForm) != oldForms.end();
                    EXPECT_TRUE(!before.clean || oldHadNoForm || oldForms == Cp932Forms(now.text))
                        << set << std::hex << ' ' << row << ' ' << cell;
                    differences.Add(
                        set + (before.clean ? ": another Unicode form of the character" : ": read now, U+FFFD before"));
                } else {
                    EXPECT_TRUE(set != "JIS X 0208" || row > 0x74) << std::hex << row << ' ' << cell;
                    differences.Add(set + (before.clean ? ": code point now U+FFFD" : ": U+FFFD differently"));
                }
            }
        }
    }
    for (const char* escape : {"(B", "(J", "(I", ".A", ".F"}) {
        for (unsigned byte = 0x21; byte <= 0x7E; ++byte) {
            const bool g2 = escape[0] == '.';
            const std::string bytes = "\x1B" + std::string(escape) + (g2 ? "\x1BN" : "") + Bytes({byte}) + "\x1B(B.";
            const JisText before = iconvReader.Read(bytes);
            const JisText now = Iso2022JpToUtf8(bytes);
            if (!g2)
                EXPECT_TRUE(Same(before, now)) << escape << std::hex << ' ' << byte;
            else if (!Same(before, now))
                differences.Add(std::string("Latin G2 ESC ") + escape
                                + (before.clean ? ": code point now U+FFFD" : ": U+FFFD differently"));
        }
    }
}

} // namespace
} // namespace lumio::contacts
