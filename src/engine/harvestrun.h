// One run of the harvest job: the run state and the steps the worker walks through.
// Lives for one run only, so every run starts clean.
#pragma once

#include "csvwriter.h"
#include "enginedeps.h"
#include "harvestjob.h"
#include "harvestwindow.h"
#include "pairplan.h"
#include "placerow.h"

#include <atomic>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace lumio {

class HarvestRun {
public:
    HarvestRun(const HarvestJob& job, HarvestWindow& window, const EngineDeps& deps,
               const std::atomic<bool>& stopRequested, std::atomic<int>& iFound);

    // Opens the file, walks every (area line, category) pair, closes the file.
    // Sets iFound to 9 at the end when requests were made and none reached the server.
    RunOutcome RunJob();

private:
    // Search step: one request, then the detail step for every place of the reply.
    void SearchPlaces(const std::string& searchParams);
    std::string GetEappid();
    // Detail step: completes `row` for place `gid` and writes it.
    void FetchPlaceDetail(const std::string& gid, PlaceRow row);
    std::string LookupPostalCode(const std::string& address);

    // One download into the scratch file, then the fixed wait; the body's lines when the
    // server answered, none otherwise (an earlier body is never read again).
    std::vector<std::string> Fetch(const std::string& url, int waitMs);

    bool OpenOutput();
    void WriteRow(const PlaceRow& row);
    // After a failed write: closes the file and cuts off the part of the line that did
    // get out, so the file still ends with its last whole row.
    void DropPartialLine();
    void WalkPairs(const std::vector<HarvestPair>& pairs, const std::string& suffix);
    // The stop request, or a write that failed: either ends the walk.
    bool ShouldEnd() const { return stopRequested_.load() || writeFailed_; }
    void Fail(RunFailure failure, std::string message);
    // The status line of the current place and the counters behind it.
    void ShowPlaceStatus();

    const HarvestJob& job_;
    HarvestWindow& window_;
    const EngineDeps& deps_;
    const std::atomic<bool>& stopRequested_;
    std::atomic<int>& iFound_;

    std::ofstream fpCsv_;
    std::optional<CsvWriter> csv_;
    bool writeFailed_ = false;
    // Bytes of the header and rows written whole so far.
    std::streamoff completeBytes_ = 0;
    int iShopNo_ = 0;
    int iShopMax_ = 0;
    int iProgress_ = 0;
    std::string sStatus_;
    std::string sEappid_;
    std::vector<std::string> slArea_;
    int requestsMade_ = 0;
    int requestsAnswered_ = 0;
    RunOutcome outcome_;
};

} // namespace lumio
