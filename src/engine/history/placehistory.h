// The memory of places across runs: one SQLite file, keyed by place id (the gid of the
// page URL). The engine is its only writer. For each place it keeps when it was first
// and last seen, how many runs listed it and the 22 values last written; for each run
// when it started and ended, its job fingerprint, its selection key, whether it completed
// (and in which order the runs completed) and the places it listed (with the row it wrote
// of each, when it wrote one, and where in its walk it recorded them).
//
// A place is known to a run when a run that had completed before that run first started
// listed it; every other place is new to it, however the runs' times interleave.
//
// Several processes may use one file at once (WAL, busy time-out); one object belongs to
// one thread at a time. Every function throws HistoryError when the file fails it.
#pragma once

#include "engine/model/placerow.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace lumio {

namespace history {
struct Store; // the open file and its prepared statements
} // namespace history

// A history that cannot be opened or used; the message (Japanese, UTF-8) says why.
class HistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What identifies a run in the history.
struct HistoryRunKey {
    std::string fingerprint;  // JobFingerprint of the job
    std::string selectionKey; // SelectionKey of the job
    std::string output;       // the output file (UTF-8), to find an interrupted run again
};

struct HistoryRun {
    std::int64_t id = 0;
    std::string startedAt; // "yyyy/mm/dd hh:mm:ss", local time
    bool complete = false;
};

// A place the run lists that has a row in its file.
struct RecordedRow {
    std::string placeId;
    PlaceRow row; // code page 932, as the file holds them (formula guard applied)
};

struct ChangedPlace {
    PlaceRow row;                     // today's values
    std::vector<std::size_t> columns; // the changed columns, in header order
    std::string previousDate;         // "yyyy/mm/dd" of the values compared with
    PlaceRow previous;                // the values compared with
};

struct NotListedPlace {
    PlaceRow row;             // the values last written
    std::string lastSeenDate; // "yyyy/mm/dd"
};

struct HistoryDifferences {
    std::vector<PlaceRow> added;           // first listed by this run, in the run's order
    std::vector<ChangedPlace> changed;     // empty when not computed
    std::vector<NotListedPlace> notListed; // in the predecessor's order
};

// What a contact pass found on a place's own site, kept so that a later pass can take it up.
struct KnownContacts {
    std::string site;        // the home page visited (UTF-8)
    std::string checkedOn;   // "yyyymmdd"
    std::string inquiryForm; // UTF-8, as the other texts
    std::vector<std::string> emails;
    std::vector<std::string> sns;
    bool refusal = false;
    std::string state; // the 状態 text

    friend bool operator==(const KnownContacts&, const KnownContacts&) = default;
};

// Where in its walk a run recorded a pair's places: the pair's index and the number of its
// town search, or the pair's end (after all its town searches). Grows along the walk, so
// a continued run can take back whatever its journal does not hold.
std::int64_t HistoryMark(std::size_t pairIndex, std::optional<int> townSearch = std::nullopt);

// The columns that never make a place "changed": the categories belong to the listing,
// review count and rating move every day.
bool ColumnComparedForChange(std::size_t column);

class PlaceHistory {
public:
    // Opens the history at `file`, creating it (and nothing else) when it is missing.
    // Throws HistoryError when the file exists but is not a history (damaged, another
    // kind of file) or cannot be opened.
    static PlaceHistory Open(const std::filesystem::path& file);

    PlaceHistory(PlaceHistory&&) noexcept;
    PlaceHistory& operator=(PlaceHistory&&) noexcept;
    ~PlaceHistory();

    // A new run; `startedAt` "yyyy/mm/dd hh:mm:ss". The runs complete so far are the ones
    // whose places it counts as known.
    std::int64_t BeginRun(const HistoryRunKey& key, const std::string& startedAt);
    // The latest run of `key.output` with `key.fingerprint` that has not completed: the
    // run a continued run goes on with. None when there is none.
    std::optional<std::int64_t> UnfinishedRun(const HistoryRunKey& key);

    // How many runs had completed when `runId` began: its known places are theirs.
    std::int64_t KnownThrough(std::int64_t runId);
    // How many runs have completed so far (for a reader that begins no run).
    std::int64_t CompletedRuns();
    // True when one of the first `knownThrough` runs to complete listed the place.
    bool KnownBefore(const std::string& placeId, std::int64_t knownThrough);

    // One pair's listings (every listing with a place id, also those passed over) and
    // the rows written, as one transaction. A place the run has already recorded keeps
    // its first row. `date` "yyyy/mm/dd" is the day the places were seen; `mark` (see
    // HistoryMark) where the run recorded them, none for a merge's records.
    void RecordPair(std::int64_t runId, const std::vector<std::string>& listed, const std::vector<RecordedRow>& rows,
                    const std::string& date, std::optional<std::int64_t> mark = std::nullopt);
    // Takes back what `runId` recorded after `lastKept` (everything it marked when none),
    // as one transaction: its listings and rows go, and each place's first and last
    // sighting, run count and last values are those of the listings that stay.
    void ForgetAfter(std::int64_t runId, std::optional<std::int64_t> lastKept);
    // The run has ended; `endedAt` "yyyy/mm/dd hh:mm:ss". A complete run takes the next
    // place in the order of completion.
    void EndRun(std::int64_t runId, bool complete, const std::string& endedAt);

    // The latest complete run with `selectionKey` among those `runId` knows.
    std::optional<HistoryRun> Predecessor(std::int64_t runId, const std::string& selectionKey);
    // The contacts of places as a contact pass found them, replacing what was kept, as one
    // transaction; and what is kept of one place (none when no pass looked at it).
    void RecordContacts(const std::vector<std::pair<std::string, KnownContacts>>& places);
    std::optional<KnownContacts> ContactsOf(const std::string& placeId);

    // What changed between `predecessorId` and `runId`; `changed` only with `withChanged`.
    // New and changed are judged by the runs `runId` knows.
    HistoryDifferences Differences(std::int64_t runId, std::int64_t predecessorId, bool withChanged);

private:
    explicit PlaceHistory(std::unique_ptr<history::Store> store);
    std::unique_ptr<history::Store> store_;
};

} // namespace lumio
