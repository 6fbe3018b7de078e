#include "engine/history/mergehistory.h"

#include "engine/history/placehistory.h"
#include "engine/history/runhistory.h"
#include "engine/service/placeid.h"

#include <algorithm>

namespace lumio {
namespace {

// Rows are handed to the history a batch at a time, so a merge of any size holds few.
constexpr std::size_t kRowsPerBatch = 1000;

} // namespace

HistoryAccount RecordMergedRun(const std::filesystem::path& historyFile, const std::vector<PartSource>& parts,
                               const std::filesystem::path& output, const std::string& today)
{
    HistoryAccount account;
    account.file = historyFile.string();
    if (historyFile.empty() || parts.empty())
        return account;
    const PartIdentity& first = parts.front().identity;
    account.newOnly = first.newOnly;
    try {
        PlaceHistory history = PlaceHistory::Open(historyFile);
        account.used = true;
        account.recorded = true;
        const std::int64_t runId =
            history.BeginRun({first.fingerprint, first.selectionKey, output.string()}, HistoryTimestamp());
        const std::string date = SlashedDate(today);
        for (const PartSource& part : parts) {
            history.RecordPair(runId, part.identity.listedPlaces, {}, date);
            std::vector<RecordedRow> batch;
            const auto flush = [&] {
                history.RecordPair(runId, {}, batch, date);
                batch.clear();
            };
            ReadPartRows(part, [&](const CsvRecord& record) {
                RecordedRow row;
                row.placeId = PlaceIdOfPageUrl(record.fields[kColPageUrl]);
                std::copy_n(record.fields.begin(), kPlaceColumnCount, row.row.begin());
                batch.push_back(std::move(row));
                if (batch.size() == kRowsPerBatch)
                    flush();
            });
            flush();
        }
        history.EndRun(runId, true, HistoryTimestamp());
        CompareWithPredecessor(history, runId, first.selectionKey, first.newOnly, output, account);
    } catch (const HistoryError& error) {
        account.problem = error.what();
    } catch (const PartRefused& error) {
        // A part changed since it was merged: the history is left with the run unfinished.
        account.problem = error.what();
    }
    return account;
}

} // namespace lumio
