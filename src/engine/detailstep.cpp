// The detail step of a run: the place's detail page, its postal code and its row.
#include "common/textops.h"
#include "harvestrun.h"
#include "placedetail.h"
#include "postalcode.h"

namespace lumio {

std::string HarvestRun::LookupPostalCode(const std::string& address)
{
    const std::string prefix = PostalQueryPrefix(address);
    if (prefix.empty())
        return {};
    const std::vector<std::string> lines = Fetch(PostalUrl(deps_.origins.postal, prefix), kWaitAfterPostalMs);
    if (lines.empty())
        return {};
    // The answer's first line is taken as the service wrote it, without conversion.
    return ParsePostalReply(lines.front());
}

void HarvestRun::FetchPlaceDetail(const std::string& gid, PlaceRow row)
{
    const std::vector<std::string> lines = Fetch(PlaceDetailUrl(deps_.origins.place, gid), kWaitAfterDetailMs);
    const std::function<bool()> stopRequested = [this] { return stopRequested_.load(); };
    ApplyPlaceDetail(DetailPageText(lines), row, stopRequested);
    if (!stopRequested_.load() && row[kColPostalCode].empty() && !row[kColAddress].empty())
        row[kColPostalCode] = LookupPostalCode(row[kColAddress]);
    row[kColPageUrl] = PlacePageUrl(deps_.origins.web, gid);
    // Written also after a stop request, with what was gathered so far.
    WriteRow(row);
}

} // namespace lumio
