// The detail step of a run: the place's detail page, its postal code and its row.
#include "common/codepage.h"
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
    const std::vector<std::string> lines = Fetch(PostalUrl(deps_.origins.postal, prefix), kWaitAfterPostalMs, RequestKind::PostalCode);
    if (lines.empty())
        return {};
    // The answer's first line is taken as the service wrote it, without conversion.
    return ParsePostalReply(lines.front());
}

namespace {

// Place pages answered without a name, one after another, before the user is warned.
constexpr int kNamelessPagesWarning = 10;

} // namespace

void HarvestRun::NotePageName(bool named)
{
    namelessPagesInARow_ = named ? 0 : namelessPagesInARow_ + 1;
    if (namelessPagesInARow_ != kNamelessPagesWarning)
        return;
    outcome_.account.pageLayoutWarning = true;
    window_.ShowWarning(UTF8ToAnsi("店舗ページから店舗名を読み取れません（10 件連続）。"
                                   "地図サービスのページ形式が変わった可能性があります。"));
}

void HarvestRun::FetchPlaceDetail(const std::string& gid, PlaceRow row)
{
    const std::vector<std::string> lines = Fetch(PlaceDetailUrl(deps_.origins.place, gid), kWaitAfterDetailMs, RequestKind::PlaceDetail);
    const std::function<bool()> stopRequested = [this] { return stopRequested_.load(); };
    const bool pageAnswered = lastFetchAnswered_;
    ApplyPlaceDetail(DetailPageText(lines), row, stopRequested);
    if (pageAnswered && !stopRequested_.load())
        NotePageName(!row[kColName].empty());
    if (!stopRequested_.load() && row[kColPostalCode].empty() && !row[kColAddress].empty())
        row[kColPostalCode] = LookupPostalCode(row[kColAddress]);
    row[kColPageUrl] = PlacePageUrl(deps_.origins.web, gid);
    // Written also after a stop request, with what was gathered so far.
    WriteRow(row);
}

} // namespace lumio
