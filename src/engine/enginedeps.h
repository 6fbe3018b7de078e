// Everything slow or external that a run uses, injected so tests can replace it.
#pragma once

#include "common/servicehosts.h"
#include "common/textops.h"

#include <filesystem>
#include <functional>
#include <string>

namespace lumio {

// Origins ("https://host" or a full "http://127.0.0.1:port") of the services.
struct ServiceOrigins {
    std::string web;          // home page, search, place page URL in the CSV
    std::string place;        // place-detail data
    std::string localSearch;  // the Referer of every request
    std::string postal;       // postal-code service
};

// The origins of the four service hosts of the settings file (see ServiceOrigin).
ServiceOrigins OriginsOf(const ServiceHosts& hosts);

// Fetches `url` into `file`; true when the server answered (the file then holds the body).
using DownloadFn = std::function<bool(const std::string& url, const std::filesystem::path& file)>;
// Today's local date as "yyyymmdd".
using TodayFn = std::function<std::string()>;

// Fixed waits before a downloaded body is read back, in milliseconds.
inline constexpr int kWaitAfterSearchMs = 300;
inline constexpr int kWaitAfterHomePageMs = 500;
inline constexpr int kWaitAfterDetailMs = 1000;
inline constexpr int kWaitAfterPostalMs = 300;

// Download time-out of the production download.
inline constexpr long kDownloadTimeoutMs = 120000;

struct EngineDeps {
    ServiceOrigins origins;
    std::filesystem::path scratchFile;  // ScratchFile() of the program's paths in production
    DownloadFn download;
    WaitFn wait;
    TodayFn today;
};

// The real download (DownloadToFile with the Referer of `origins.localSearch` and
// `timeoutMs`), real sleeps and the local clock.
EngineDeps ProductionEngineDeps(const ServiceOrigins& origins, const std::filesystem::path& scratchFile,
                                long timeoutMs = kDownloadTimeoutMs);

// This process's scratch file for the program in the executable's folder (see ScratchFile).
std::filesystem::path DefaultScratchFile();

// "yyyymmdd" of the local date now.
std::string LocalDateYyyymmdd();

} // namespace lumio
