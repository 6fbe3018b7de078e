// Everything slow or external that a run uses, injected so tests can replace it.
#pragma once

#include "common/download.h"
#include "common/servicehosts.h"
#include "common/textops.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

namespace lumio {

// Origins ("https://host" or a full "http://127.0.0.1:port") of the services.
struct ServiceOrigins {
    std::string web;         // home page, search, place page URL in the CSV
    std::string place;       // place-detail data
    std::string localSearch; // the Referer of every request
    std::string postal;      // postal-code service
};

// The origins of the four service hosts of the settings file (see ServiceOrigin).
ServiceOrigins OriginsOf(const ServiceHosts& hosts);

// Fetches `url` into `file`; answered when the server answered (the file then holds the
// body). A function that returns a plain bool gives a reply without status.
using DownloadFn = std::function<DownloadReply(const std::string& url, const std::filesystem::path& file)>;
// Waits `milliseconds` or until `stop` is set, whichever comes first.
using PauseFn = std::function<void(int milliseconds, const std::atomic<bool>& stop)>;
// Today's local date as "yyyymmdd".
using TodayFn = std::function<std::string()>;

// Fixed waits before a downloaded body is read back, in milliseconds.
inline constexpr int kWaitAfterSearchMs = 300;
inline constexpr int kWaitAfterHomePageMs = 500;
inline constexpr int kWaitAfterDetailMs = 1000;
inline constexpr int kWaitAfterPostalMs = 300;
// The application id (the home page) is fetched again before every eighth search of a run.
inline constexpr int kSearchesPerHomePage = 8;

// Download time-out of the production download.
inline constexpr long kDownloadTimeoutMs = 120000;

struct EngineDeps {
    ServiceOrigins origins;
    std::filesystem::path scratchFile; // ScratchFile() of the program's paths in production
    DownloadFn download;
    WaitFn wait;
    TodayFn today;
    // The pauses of an outage; `wait` stands in when unset.
    PauseFn pause;
    // How long one outage may be paused through, in seconds (0: no pausing).
    long outageBudgetSeconds = 0;
    // Place pages and postal answers read once are used again within the run. Off only
    // in tests and benchmarks that compare a run with and without it.
    bool reuseFetched = true;
    // Called when the history has recorded a pair's places (or a town search's) and the
    // journal record of that point is not yet written. Tests end the process here to
    // stand for a kill between the two writes; unset in production.
    std::function<void(std::size_t pairIndex)> historyRecordedBeforeJournal;
};

// The real download (with the Referer of `origins.localSearch` and `timeoutMs`), real
// sleeps, pauses that end at a stop request, and the local clock. No outage budget.
EngineDeps ProductionEngineDeps(const ServiceOrigins& origins, const std::filesystem::path& scratchFile,
                                long timeoutMs = kDownloadTimeoutMs);

// This process's scratch file for the program in the executable's folder (see ScratchFile).
std::filesystem::path DefaultScratchFile();

// "yyyymmdd" of the local date now.
std::string LocalDateYyyymmdd();

} // namespace lumio
