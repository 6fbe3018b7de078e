// The code-page conversions on any bytes: what Utf8ToCp932 gives is canonical code page 932
// that survives a round trip, and ToFullWidth leaves no printable ASCII behind.
#include "common/codepage.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string ansi = lumio::Utf8ToCp932(bytes);
    FUZZ_CHECK(ansi.find('\0') == std::string::npos || bytes.find('\0') != std::string_view::npos);
    FUZZ_CHECK(ansi.size() <= 2 * bytes.size());
    FUZZ_CHECK(lumio::Utf8ToCp932(lumio::ToUTF8(ansi)) == ansi);

    const std::string full = lumio::ToFullWidth(ansi);
    FUZZ_CHECK(full.size() <= 2 * ansi.size());
    for (unsigned char c : lumio::ToUTF8(full))
        FUZZ_CHECK(c < 0x20 || c > 0x7E);

    // Any bytes taken as code page 932 convert without fault, and the UTF-8 is valid
    // enough to come back without growing.
    const std::string utf8 = lumio::ToUTF8(bytes);
    FUZZ_CHECK(lumio::Utf8ToCp932(utf8).size() <= 2 * bytes.size() + 1);
    FUZZ_CHECK(lumio::ToFullWidth(bytes).size() <= 2 * bytes.size());
    return 0;
}
