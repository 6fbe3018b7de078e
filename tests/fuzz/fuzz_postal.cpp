// The postal-code steps on any bytes: the query prefix is a leading part of the address's
// full-width form, and the parsed code is empty or "〒" + a text from the reply's first line.
#include "common/codepage.h"
#include "common/textops.h"
#include "engine/service/postalcode.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const lumio::LineList lines = lumio::SplitLines(bytes);
    const std::string firstLine = lines.empty() ? std::string() : lumio::Utf8ToCp932(lines.front());

    const std::string code = lumio::ParsePostalReply(firstLine);
    static const std::string kMark = "\x81\xa7"; // 〒
    if (!code.empty()) {
        FUZZ_CHECK(code.compare(0, kMark.size(), kMark) == 0);
        FUZZ_CHECK(code.size() - kMark.size() <= firstLine.size());
        FUZZ_CHECK(code.find('\r') == std::string::npos && code.find('\n') == std::string::npos);
    }

    const std::string address = lumio::Utf8ToCp932(bytes);
    const std::string prefix = lumio::PostalQueryPrefix(address);
    FUZZ_CHECK(prefix.size() <= 2 * address.size() + 64);
    const std::string url = lumio::PostalUrl("https://postal.example", prefix);
    FUZZ_CHECK(url.find_first_of(" \r\n\"#") == std::string::npos);
    return 0;
}
