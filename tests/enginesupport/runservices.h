// Engine services for runs against a local fake service: the real download, waits that
// are recorded instead of slept, and a fixed date.
#pragma once

#include "engine/run/enginedeps.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumio::test {

// Nothing stalls in a healthy local run: a busy machine must not make it so.
constexpr long kNoStallTimeoutMs = 60000;

struct RunServices {
    EngineDeps deps;
    std::shared_ptr<std::vector<int>> waits = std::make_shared<std::vector<int>>();
};

// A time-out of its own for each request URL: a short one only where a stall is what is
// tested, so that a busy machine never turns a healthy reply into one.
using TimeoutForUrl = std::function<long(const std::string& url)>;
RunServices MakeRunServices(const ServiceOrigins& origins, const std::filesystem::path& scratchFile,
                            TimeoutForUrl timeoutFor, const std::string& today = "20240131");
RunServices MakeRunServices(const ServiceOrigins& origins, const std::filesystem::path& scratchFile, long timeoutMs);
// Every host at `origin`, with kNoStallTimeoutMs.
RunServices MakeRunServices(const std::string& origin, const std::filesystem::path& scratchFile,
                            const std::string& today = "20240131");
ServiceOrigins SameOrigins(const std::string& origin);

} // namespace lumio::test
