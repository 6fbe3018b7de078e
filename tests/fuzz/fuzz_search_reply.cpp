// The search reply's record walk on any first line: never more records than "gid" keys,
// every record a whole row, and no row field can break a CSV line.
#include "common/codepage.h"
#include "common/textops.h"
#include "engine/output/csvwriter.h"
#include "engine/service/placesearch.h"
#include "fuzzcheck.h"

#include <cctype>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const lumio::LineList lines = lumio::SplitLines(body);
    if (lines.empty())
        return 0;
    const std::string line = lumio::Utf8ToCp932(lumio::TrimText(lines.front()));

    const lumio::SearchReply reply = lumio::ParseSearchReply(line);
    FUZZ_CHECK(reply.gidCount >= 0);
    FUZZ_CHECK(reply.records.size() <= static_cast<std::size_t>(reply.gidCount));
    for (const auto& record : reply.records) {
        FUZZ_CHECK(record.row.size() == lumio::kPlaceColumnCount);
        FUZZ_CHECK(record.gid.size() <= line.size());
        const std::string csv = lumio::FormatCsvRow(record.row);
        FUZZ_CHECK(csv.find('\r') == std::string::npos);
        FUZZ_CHECK(csv.find('\n') == std::string::npos);
        // The id that goes into URLs holds only unreserved bytes and %XX escapes.
        for (unsigned char c : lumio::EncodePlaceId(record.gid))
            FUZZ_CHECK(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%');
    }
    return 0;
}
