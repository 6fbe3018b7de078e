#include "engine/service/postalcode.h"

#include "common/codepage.h"
#include "common/textops.h"

#include <array>
#include <limits>
#include <utility>

namespace lumio {

namespace {

// 一丁目 … 九丁目 to １丁目 … ９丁目, code page 932, applied in this order.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kChomeTable{{
    {"\x88\xEA\x92\x9A\x96\xDA", "\x82P\x92\x9A\x96\xDA"},
    {"\x93\xF1\x92\x9A\x96\xDA", "\x82Q\x92\x9A\x96\xDA"},
    {"\x8EO\x92\x9A\x96\xDA", "\x82R\x92\x9A\x96\xDA"},
    {"\x8El\x92\x9A\x96\xDA", "\x82S\x92\x9A\x96\xDA"},
    {"\x8C\xDC\x92\x9A\x96\xDA", "\x82T\x92\x9A\x96\xDA"},
    {"\x98Z\x92\x9A\x96\xDA", "\x82U\x92\x9A\x96\xDA"},
    {"\x8E\xB5\x92\x9A\x96\xDA", "\x82V\x92\x9A\x96\xDA"},
    {"\x94\xAA\x92\x9A\x96\xDA", "\x82W\x92\x9A\x96\xDA"},
    {"\x8B\xE3\x92\x9A\x96\xDA", "\x82X\x92\x9A\x96\xDA"},
}};

constexpr std::string_view kPostalMark = "\x81\xA7"; // 〒

// Addresses this short cannot hold a town name before their block number.
constexpr std::size_t kShortestAddressBytes = 10;

// The full-width digits ０ … ９ are 0x82 0x4F … 0x82 0x58 in code page 932.
bool IsFullWidthDigitAt(std::string_view text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    const auto trail = static_cast<unsigned char>(text[pos + 1]);
    return lead == 0x82 && trail >= 0x4F && trail <= 0x58;
}

} // namespace

std::string PostalQueryPrefix(std::string_view address)
{
    if (address.size() <= kShortestAddressBytes)
        return {};
    std::string normalised(address);
    for (const auto& [replaced, by] : kChomeTable)
        normalised = ReplaceAllNoCase(normalised, replaced, by);
    normalised = ToFullWidth(normalised);
    // Steps of two bytes: after the full-width mapping every character is double-byte.
    for (std::size_t pos = 0; pos + 1 < normalised.size(); pos += 2) {
        if (IsFullWidthDigitAt(normalised, pos))
            return normalised.substr(0, pos);
    }
    return {};
}

std::string PostalUrl(std::string_view postalOrigin, std::string_view prefix)
{
    std::string url(postalOrigin);
    url += "/PostanWs.aspx?inputWords=";
    url += FormEncode(ToUTF8(prefix));
    return url;
}

std::string ParsePostalReply(std::string_view firstLine)
{
    const std::string line = TrimText(firstLine);
    const std::size_t open = TextPos(line, "<ZipCode");
    if (open == 0)
        return {};
    const std::string element = SubText(line, static_cast<long long>(open), std::numeric_limits<int>::max());
    const std::size_t slash = TextPos(element, "/");
    if (slash == 0)
        return {};
    // Drops the "/" and the "<" before it with everything after them.
    const std::string content = SubText(element, 1, static_cast<long long>(slash) - 2);
    std::string code(kPostalMark);
    code += TrimText(StripTags(content));
    return code;
}

} // namespace lumio
