// The repeat run of a selection a few weeks later, when 5 % of its places are new: its
// requests and fixed waits (the run's time at the production pacing) against those of the
// first, full run, with and without new places only; and how many places it marks changed
// when, as in life, it reaches the service under another host form, every pin has moved by
// a few metres, review counts have grown and one place in 40 has a new telephone number.
#include "engine/run/harvestworker.h"

#include "fakeservice.h"
#include "placesite.h"
#include "recordingwindow.h"
#include "runservices.h"
#include "tempdir.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>

namespace lumio {
namespace {

// 20 pairs of 20 places: 400 places, of which every 20th is new on the repeat run.
constexpr test::SiteShape kShape{20, 1, 20};
constexpr int kNewEvery = 20;
constexpr int kNewTelephoneEvery = 40;

struct RunCost {
    std::size_t requests = 0;
    long waitedMs = 0;
    int changed = -1;
};

RunCost Run(const HarvestJob& job, const test::PlaceSite& site, test::FakeService& service,
            const std::filesystem::path& scratch, const std::string& origin)
{
    auto waitedMs = std::make_shared<std::atomic<long>>(0);
    EngineDeps deps = test::MakeRunServices(origin, scratch).deps;
    deps.wait = [waitedMs](int milliseconds) { *waitedMs += milliseconds; };
    test::RecordingWindow window;
    window.areaLines = site.AreaLines();
    service.ClearRequests();
    HarvestWorker worker(window.WithAreaLines(job), window, deps);
    worker.Execute();
    return {service.RequestCount(), waitedMs->load(), window.outcomes.at(0).account.history.changed};
}

// Replaces the text between `key` and the next `end` after `from`.
void ReplaceValue(std::string& reply, std::size_t from, const std::string& key, const std::string& end,
                  const std::string& value)
{
    const std::size_t start = reply.find(key, from) + key.size();
    reply.replace(start, reply.find(end, start) - start, value);
}

// The place's listing a few weeks later: the pin a few metres off (at most 3.6 m east and
// 2.2 m north), more reviews, now and then a new telephone number.
void AgeListing(std::string& reply, int place)
{
    const std::size_t at = reply.find("\"gid\":\"G" + test::Letters(place) + "\"");
    if (at == std::string::npos)
        return; // replaced by a new place
    ReplaceValue(reply, at, "\"lon\":", ",", std::to_string(139.7 + (place % 5 - 2) * 0.00002));
    ReplaceValue(reply, at, "\"lat\":", "}", std::to_string(35.6 + (place % 3 - 1) * 0.00002));
    ReplaceValue(reply, at, "\"review\":", ",", std::to_string(place + 3));
    if (place % kNewTelephoneEvery == 1)
        ReplaceValue(reply, at, "\"tel\":\"", "\"", "03-9999-" + std::to_string(1000 + place));
}

// The search replies of the repeat run: every kNewEvery-th place replaced by a new one,
// the others aged.
void OpenNewPlaces(test::PlaceSite& site)
{
    for (int search = 0; search < site.SearchCount(); ++search) {
        std::string reply = site.SearchReply(search);
        for (int n = 0; n < kShape.placesPerSearch; ++n) {
            const int place = search * kShape.placesPerSearch + n;
            if (place % kNewEvery != 0)
                continue;
            const std::string old = "\"gid\":\"G" + test::Letters(place) + "\"";
            reply.replace(reply.find(old), old.size(), "\"gid\":\"G" + test::Letters(5000 + place) + "\"");
        }
        for (int n = 0; n < kShape.placesPerSearch; ++n)
            AgeListing(reply, search * kShape.placesPerSearch + n);
        site.OverrideSearch(search, test::FakeReply::Text(reply, "application/json"));
    }
}

void BM_RepeatRun(benchmark::State& state)
{
    const bool newOnly = state.range(0) != 0;
    RunCost first;
    RunCost repeat;
    for (auto _ : state) {
        test::PlaceSite site(kShape);
        test::FakeService service;
        site.Install(service);
        test::TempDir dir;
        HarvestJob job = site.Job(dir / "out.csv");
        job.historyFile = dir / "history.db";
        first = Run(job, site, service, dir / "tmp.dat", service.Origin());
        OpenNewPlaces(site);
        job.newOnly = newOnly;
        repeat = Run(job, site, service, dir / "tmp.dat", "http://localhost:" + std::to_string(service.Port()));
    }
    state.counters["first_requests"] = static_cast<double>(first.requests);
    state.counters["first_waits_s"] = static_cast<double>(first.waitedMs) / 1000.0;
    state.counters["repeat_requests"] = static_cast<double>(repeat.requests);
    state.counters["repeat_waits_s"] = static_cast<double>(repeat.waitedMs) / 1000.0;
    state.counters["requests_share"] = static_cast<double>(repeat.requests) / static_cast<double>(first.requests);
    state.counters["waits_share"] = static_cast<double>(repeat.waitedMs) / static_cast<double>(first.waitedMs);
    // Not compared with new places only.
    if (!newOnly)
        state.counters["repeat_changed"] = static_cast<double>(repeat.changed);
}

} // namespace
} // namespace lumio

BENCHMARK(lumio::BM_RepeatRun)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
