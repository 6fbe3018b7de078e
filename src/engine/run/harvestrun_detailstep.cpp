// The detail step of a run: the place's detail page, its postal code and its row.
#include "common/codepage.h"
#include "common/textops.h"
#include "engine/run/harvestrun_p.h"
#include "engine/service/placedetail.h"
#include "engine/service/placeid.h"
#include "engine/service/postalcode.h"
#include "engine/towns/localpostal.h"

namespace lumio {

std::string HarvestRun::LookupPostalCode(const std::string& address)
{
    const std::string prefix = PostalQueryPrefix(address);
    if (prefix.empty())
        return {};
    // The town data first: where it holds one answer, no request and no wait.
    if (job_.postalLocal && towns_) {
        if (std::optional<std::string> local = LocalPostalCode(*towns_, prefix)) {
            ++outcome_.account.postalLocal;
            return std::move(*local);
        }
    }
    if (std::optional<std::string> known = memo_.RecallPostal(prefix)) {
        ++outcome_.account.postalAnswersReused;
        return std::move(*known);
    }
    const std::vector<std::string> lines =
        Fetch(PostalUrl(deps_.origins.postal, prefix), kWaitAfterPostalMs, RequestKind::PostalCode);
    // The answer's first line is taken as the service wrote it, without conversion.
    std::string postalCode = lines.empty() ? std::string() : ParsePostalReply(lines.front());
    // A query that got no answer is asked again the next time it comes up.
    if (lastFetchAnswered_)
        memo_.RememberPostal(prefix, postalCode);
    return postalCode;
}

namespace {

// Place pages answered without a name, one after another, before the user is warned.
constexpr int kNamelessPagesWarning = 10;

} // namespace

void HarvestRun::CountUnconvertible(const ColumnCounts& counts)
{
    RunAccount& account = outcome_.account;
    for (std::size_t column = 0; column < counts.size(); ++column) {
        if (counts[column] <= 0)
            continue;
        account.unconvertible += counts[column];
        if (account.unconvertibleSpots.size() < kUnconvertibleSpotsKept)
            account.unconvertibleSpots.push_back({output_.Rows(), ColumnNameUtf8(column)});
    }
}

void HarvestRun::NotePageName(bool named)
{
    namelessPagesInARow_ = named ? 0 : namelessPagesInARow_ + 1;
    if (namelessPagesInARow_ != kNamelessPagesWarning)
        return;
    outcome_.account.pageLayoutWarning = true;
    frontEnd_.ShowWarning("店舗ページから店舗名を読み取れません（10 件連続）。"
                          "地図サービスのページ形式が変わった可能性があります。");
}

void HarvestRun::FetchPlaceDetail(const std::string& gid, PlaceRow row, ColumnCounts unconvertible)
{
    if (memo_.RecallPlace(gid, row, unconvertible)) {
        ++outcome_.account.placePagesReused;
    } else {
        const std::vector<std::string> lines =
            Fetch(PlaceDetailUrl(deps_.origins.place, gid), kWaitAfterDetailMs, RequestKind::PlaceDetail);
        const std::function<bool()> stopRequested = [this] { return stopRequested_.load(); };
        const bool pageAnswered = lastFetchAnswered_;
        const std::string page = DetailPageText(lines);
        const bool cut = ApplyPlaceDetail(page, row, stopRequested);
        if (const std::string marked = DetailPageTextMarked(lines); marked != page && !cut) {
            PlaceRow markedRow;
            ApplyPlaceDetail(marked, markedRow, stopRequested);
            AddUnconvertible(row, markedRow, FetchMemo::kDetailColumns, unconvertible);
        }
        // Only a page read whole stands for the place's later listings.
        if (pageAnswered && !cut && !stopRequested_.load()) {
            NotePageName(!row[kColName].empty());
            memo_.RememberPlace(gid, row, unconvertible);
        }
    }
    if (!stopRequested_.load() && row[kColPostalCode].empty() && !row[kColAddress].empty())
        row[kColPostalCode] = LookupPostalCode(row[kColAddress]);
    row[kColPageUrl] = PlacePageUrl(deps_.origins.web, gid);
    // Written also after a stop request, with what was gathered so far.
    if (WriteRow(row)) {
        CountUnconvertible(unconvertible);
        history_.NoteRow(PlaceIdOfPageUrl(row[kColPageUrl]), row);
    }
    if (job_.uniqueRows)
        placesInFile_.insert(PlaceIdOfPageUrl(row[kColPageUrl]));
}

} // namespace lumio
