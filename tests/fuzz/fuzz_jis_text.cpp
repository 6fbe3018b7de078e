// The EUC-JP and ISO-2022-JP readers on any bytes: the text is valid UTF-8, every byte
// read gives at most one character (three bytes of UTF-8), and a body of printable ASCII
// without escapes reads as itself in both.
#include "engine/contacts/jistext.h"
#include "engine/contacts/utf8text.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <string_view>

namespace {

bool IsPlainAscii(std::string_view bytes)
{
    for (const char c : bytes) {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

void CheckReading(const lumio::contacts::JisText& reading, std::string_view bytes)
{
    FUZZ_CHECK(lumio::contacts::IsValidUtf8(reading.text));
    FUZZ_CHECK(reading.text.size() <= 3 * bytes.size());
    if (IsPlainAscii(bytes)) {
        FUZZ_CHECK(reading.text == bytes);
        FUZZ_CHECK(reading.clean);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckReading(lumio::contacts::EucJpToUtf8(bytes), bytes);
    CheckReading(lumio::contacts::Iso2022JpToUtf8(bytes), bytes);
    return 0;
}
