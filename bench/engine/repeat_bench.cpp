// The repeat run of a selection a few weeks later, when 5 % of its places are new: its
// requests and fixed waits (the run's time at the production pacing) against those of the
// first, full run, with and without new places only.
#include "engine/harvestworker.h"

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

struct RunCost {
    std::size_t requests = 0;
    long waitedMs = 0;
};

RunCost Run(const HarvestJob& job, const test::PlaceSite& site, test::FakeService& service,
            const std::filesystem::path& scratch)
{
    auto waitedMs = std::make_shared<std::atomic<long>>(0);
    EngineDeps deps = test::MakeRunServices(service.Origin(), scratch).deps;
    deps.wait = [waitedMs](int milliseconds) { *waitedMs += milliseconds; };
    test::RecordingWindow window;
    window.areaLines = site.AreaLines();
    service.ClearRequests();
    HarvestWorker worker(job, window, deps);
    worker.Execute();
    return {service.RequestCount(), waitedMs->load()};
}

// The search replies of the repeat run: every kNewEvery-th place replaced by a new one.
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
        first = Run(job, site, service, dir / "tmp.dat");
        OpenNewPlaces(site);
        job.newOnly = newOnly;
        repeat = Run(job, site, service, dir / "tmp.dat");
    }
    state.counters["first_requests"] = static_cast<double>(first.requests);
    state.counters["first_waits_s"] = static_cast<double>(first.waitedMs) / 1000.0;
    state.counters["repeat_requests"] = static_cast<double>(repeat.requests);
    state.counters["repeat_waits_s"] = static_cast<double>(repeat.waitedMs) / 1000.0;
    state.counters["requests_share"] = static_cast<double>(repeat.requests) / static_cast<double>(first.requests);
    state.counters["waits_share"] = static_cast<double>(repeat.waitedMs) / static_cast<double>(first.waitedMs);
}

} // namespace
} // namespace lumio

BENCHMARK(lumio::BM_RepeatRun)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
