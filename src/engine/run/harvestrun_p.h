// Private to the engine. One run of the harvest job: the run state and the steps the
// worker walks through. Lives for one run only, so every run starts clean.
#pragma once

#include "engine/history/runhistory.h"
#include "engine/job/pairplan.h"
#include "engine/journal/runjournal.h"
#include "engine/model/harvestjob.h"
#include "engine/model/placerow.h"
#include "engine/model/requesttally.h"
#include "engine/output/csvwriter.h"
#include "engine/output/outputfile.h"
#include "engine/output/unconvertible.h"
#include "engine/report/reportdata.h"
#include "engine/run/enginedeps.h"
#include "engine/run/fetchmemo.h"
#include "engine/run/harvestfrontend.h"
#include "engine/run/outagepolicy.h"
#include "engine/service/placesearch.h"
#include "engine/towns/towndata.h"
#include "engine/towns/townsplit.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace lumio {

class HarvestRun {
public:
    HarvestRun(const HarvestJob& job, HarvestFrontEnd& frontEnd, const EngineDeps& deps,
               const std::atomic<bool>& stopRequested, std::atomic<RunResult>& result);
    ~HarvestRun();
    HarvestRun(const HarvestRun&) = delete;
    HarvestRun& operator=(const HarvestRun&) = delete;

    // Opens the file (or cuts it back to where an interrupted run ended), walks the
    // pairs, closes the file. Sets the result to ServiceUnreachable at the end when
    // requests were made and none reached the server, or when the service stopped the run.
    RunOutcome RunJob();

private:
    // Search step: one request, then the detail step for every place of the reply, and
    // the deeper search when it is on and the reply reached the cap.
    void SearchPlaces(const HarvestPair& pair, const std::string& searchParams);
    // One search request (the home page first when due) and its reply; false when the
    // run must end before it.
    bool Search(const std::string& searchParams, SearchReply& reply, std::vector<ColumnCounts>& unconvertible);
    // Every listing of `reply` in reply order; `onlyUnlisted` passes over the places the
    // pair has listed already (a deeper search's reply).
    void ProcessListings(const SearchReply& reply, const std::vector<ColumnCounts>& unconvertible,
                         std::unordered_set<std::string>& listedInPair, bool onlyUnlisted);
    // The places of `reply` the pair has not listed yet: what the status line counts of a
    // further search of the pair.
    int UnlistedPlaces(const SearchReply& reply, const std::unordered_set<std::string>& listedInPair) const;
    // The pair again in each of the other orders.
    void SearchDeeper(const HarvestPair& pair, std::unordered_set<std::string>& listedInPair);
    // The pair again town by town (see harvestrun_townsearch.cpp); a continued run's split pair goes on
    // at the search after its journal's last town record.
    void SplitPair(const HarvestPair& pair, std::unordered_set<std::string>& listedInPair);
    void ContinueSplit(const HarvestPair& pair);
    void WalkTowns(const HarvestPair& pair, TownSplitter splitter, int searchNumber,
                   std::unordered_set<std::string>& listedInPair);
    void RecordTownSearch(TownStep step, int searchNumber, bool atCap);
    std::string FetchAppId();
    // Detail step: completes `row` for place `gid` and writes it.
    // `unconvertible`: characters of the listing's columns that code page 932 could not hold.
    void FetchPlaceDetail(const std::string& gid, PlaceRow row, ColumnCounts unconvertible);
    // The characters of each record's search columns that code page 932 could not hold.
    std::vector<ColumnCounts> UnconvertibleOf(const std::vector<std::string>& lines, const std::string& replyLine,
                                              const SearchReply& reply) const;
    // A row is written: its unconvertible characters go into the account.
    void CountUnconvertible(const ColumnCounts& counts);
    std::string LookupPostalCode(const std::string& address);
    // Watches for place pages that answer without a name, a sign of a changed layout.
    void NotePageName(bool named);

    // One download into the scratch file, then the fixed wait; the body's lines when the
    // server answered, none otherwise (an earlier body is never read again). Through an
    // outage the request is asked again after the pauses of the outage policy.
    std::vector<std::string> Fetch(const std::string& url, int waitMs, RequestKind kind);
    // One pause of an outage, with its countdown; false when a stop request ended it.
    bool PauseThroughOutage(long seconds);

    // The output file: created, or cut back and checked for a continued run. False (the
    // failure told) when the run cannot write it.
    bool OpenOutput();
    // True when the row went into the file.
    bool WriteRow(const PlaceRow& row);
    void CloseOutput();
    // A pair has ended whole: the file goes to disk, the history takes its places, then
    // the journal names the file's length.
    void RecordPairEnded(std::size_t pairIndex);
    // The progress of `pair` (a pair that ended, or `townSearch` of a split pair) saved in
    // the order a continued run relies on: the file on disk, the part's identity, the
    // history. True when the journal may then take the record that names the file's length.
    bool SaveProgress(std::optional<std::size_t> pair, std::optional<int> townSearch);
    // The file's length, rows and checksum and the pair's tallies so far, into a journal record.
    template <typename JournalRecord>
    void NoteProgress(JournalRecord& record) const
    {
        record.csvBytes = output_.Bytes();
        record.rows = output_.Rows();
        record.csvChecksum = output_.Checksum();
        record.unanswered = pairUnanswered_;
        record.coverage = pairCoverage_;
    }
    // What the pair (or its town search) listed and wrote since the last point, into the
    // history marked with `mark` (see HistoryMark).
    void RecordInHistory(std::size_t pairIndex, std::int64_t mark);

    // A part of a split run says beside its file who it is, whether it is complete and the
    // places it has listed.
    void RecordPartIdentity(bool complete);
    // A continued part takes up the places its earlier run listed.
    void TakeUpListedPlaces();
    // A listing with a place id: for the history and, of a part, for its identity.
    void NoteListed(const std::string& placeId);
    void NoteListedByPart(const std::string& placeId);
    // The scratch file can be made: checked before the first request.
    bool CheckScratchFile();
    // The town data the job's options need can be read: checked before the first request.
    bool OpenTownData();
    void WalkPairs(const std::vector<HarvestPair>& pairs, std::size_t first, const std::string& suffix);
    // The stop request, a write that failed, or an outage that outlasted its budget.
    bool ShouldEnd() const { return stopRequested_.load() || writeFailed_ || outageStopped_; }
    void Fail(RunFailure failure, std::string message);
    void FinishAccount(bool walkedAll);
    // The report page beside the output, once the account is whole.
    void WriteReportPage();
    // The status line of the current place and the counters behind it.
    void ShowPlaceStatus();

    const HarvestJob& job_;
    HarvestFrontEnd& frontEnd_;
    const EngineDeps& deps_;
    const std::atomic<bool>& stopRequested_;
    std::atomic<RunResult>& result_;

    OutputFile output_;
    bool writeFailed_ = false;
    int placeNumber_ = 0;
    int placeCount_ = 0;
    int searchesDone_ = 0;
    std::string pairCaption_;
    std::string appId_;
    std::vector<std::string> areaLines_;
    int requestsMade_ = 0;
    int requestsAnswered_ = 0;

    // What this run has read already, and (one row per place) the ids of the places the
    // file has a row of.
    FetchMemo memo_;
    std::unordered_set<std::string> placesInFile_;
    // The place ids of the rows a continued file already holds.
    void CollectPlacesInFile();

    JournalWriter journal_;
    RunHistory history_;
    OutagePolicy outage_;
    bool outageStopped_ = false;
    long secondsPaused_ = 0;
    // This run wrote the journal's head: its journal is there to continue from.
    bool journalBegun_ = false;
    // The job's fingerprint, for a part of a split run that got its file.
    std::string partFingerprint_;
    std::vector<std::string> partListed_;
    // The town data, opened when town searches or local postal codes are asked for, and the
    // places the pair listed since its last journal record (town by town).
    std::unique_ptr<TownData> towns_;
    std::vector<std::string> listedSinceRecord_;
    std::unordered_set<std::string> partListedSet_;
    bool lastFetchAnswered_ = false;
    RequestTally pairUnanswered_;
    PairCoverage pairCoverage_;
    // The walk (of the part) and where each ended pair's rows end, for the report page.
    std::vector<HarvestPair> walk_;
    std::vector<PairRows> pairRows_;
    std::optional<std::size_t> currentPair_;
    int namelessPagesInARow_ = 0;
    std::chrono::steady_clock::time_point started_;
    RunOutcome outcome_;
};

} // namespace lumio
