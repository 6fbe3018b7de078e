// The detail scan of one page into a row: bounded (the stop poll is asked a number of
// times proportional to the page), and no field can break a CSV line.
#include "common/textops.h"
#include "engine/output/csvwriter.h"
#include "engine/service/placedetail.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::string page = lumio::DetailPageText(lumio::SplitLines(body));

    lumio::PlaceRow row{};
    std::size_t polls = 0;
    const bool stopped = lumio::ApplyPlaceDetail(page, row, [&polls] {
        ++polls;
        return false;
    });
    FUZZ_CHECK(!stopped);
    // One poll per token and per continuation step: never more than a few per byte.
    FUZZ_CHECK(polls <= 4 * (page.size() + 1) + 64);

    const std::string csv = lumio::FormatCsvRow(row);
    FUZZ_CHECK(csv.find('\r') == std::string::npos);
    FUZZ_CHECK(csv.find('\n') == std::string::npos);

    // A stop asked at once ends the scan at its first check point.
    lumio::PlaceRow stoppedRow{};
    std::size_t stopPolls = 0;
    lumio::ApplyPlaceDetail(page, stoppedRow, [&stopPolls] {
        ++stopPolls;
        return true;
    });
    FUZZ_CHECK(stopPolls <= 2);
    return 0;
}
