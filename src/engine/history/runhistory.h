// A run's side of the place history: opened when the run starts, given each pair's
// listings and rows when the pair ends (just before its journal record), and compared with
// the previous complete run of the same selection when the run completes. A history
// that cannot be used never stops the run: the account says so and the run goes on
// without it.
#pragma once

#include "engine/account/historyaccount.h"
#include "engine/history/differencemarks.h"
#include "engine/history/placehistory.h"
#include "engine/model/harvestjob.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumio {

class RunHistory {
public:
    // Opens the job's history (nothing when the job has none) and finds or begins the
    // run in it; a continued run takes back what it recorded after the last point its
    // journal holds, since it walks that again. A part of a split run reads the history
    // and records nothing.
    void Start(const HarvestJob& job, const std::vector<std::string>& areaLines, HistoryAccount& account);
    bool Active() const { return history_.has_value(); }

    // A run that completed before this run first started listed the place (new places
    // only pass it over).
    bool KnownEarlier(const std::string& placeId);
    // Every listing with a place id, and every row written, of the pair being walked.
    void NoteListed(const std::string& placeId);
    void NoteRow(const std::string& placeId, const PlaceRow& row);
    // The pair (or a town search of it) has ended: what it noted goes into the history,
    // marked with `mark` (see HistoryMark). `today` "yyyymmdd".
    void PairEnded(const std::string& today, std::int64_t mark);
    // The run has ended; a complete run is compared with its predecessor and writes the
    // difference files beside `output`.
    void Finish(bool complete, const std::filesystem::path& output);
    // The first rows of each difference the run found, for its report page.
    const HistoryDifferences& Sample() const { return sample_; }
    // Every difference the run found, as the report page's plot marks them.
    const DifferenceMarks& Marks() const { return marks_; }

private:
    // The history failed mid-run: noted once, and the run goes on without it.
    void GiveUp(const HistoryError& error);

    std::optional<PlaceHistory> history_;
    HistoryAccount* account_ = nullptr;
    std::int64_t runId_ = 0;
    std::int64_t knownThrough_ = 0;
    bool records_ = false;
    bool newOnly_ = false;
    std::string selectionKey_;
    std::vector<std::string> pairListed_;
    std::vector<RecordedRow> pairRows_;
    HistoryDifferences sample_;
    DifferenceMarks marks_;
};

// A complete run `runId` compared with the previous complete run of `selectionKey`: the
// counts into `account`, the difference files beside `output` (or, without a predecessor,
// those an earlier run left removed). Returns the differences (none without a predecessor).
// Throws HistoryError.
HistoryDifferences CompareWithPredecessor(PlaceHistory& history, std::int64_t runId, const std::string& selectionKey,
                                          bool newOnly, const std::filesystem::path& output, HistoryAccount& account);

// The mark of the last point the journal of a continued run holds; none before its first.
std::optional<std::int64_t> LastJournalMark(const ResumePoint& resume);

// "yyyy/mm/dd hh:mm:ss" of the local time now, as the history keeps the runs' times.
std::string HistoryTimestamp();

// "yyyymmdd" as "yyyy/mm/dd".
std::string SlashedDate(const std::string& yyyymmdd);

} // namespace lumio
