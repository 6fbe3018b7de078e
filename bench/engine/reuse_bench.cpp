// A run where a third of the listings recur (6 pairs; each search lists 20 places of its
// own and 10 that every search lists), with and without reuse: requests per row and the
// sum of the fixed waits, which is the run's time at the production pacing.
#include "engine/run/harvestworker.h"

#include "fakeservice.h"
#include "fakesites.h"
#include "recordingwindow.h"
#include "runservices.h"
#include "tempdir.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

namespace lumio {
namespace {

constexpr int kPairs = 6;
constexpr test::RecurringShape kShape{20, 10};

void BM_RecurringPlaces(benchmark::State& state)
{
    const bool reuse = state.range(0) != 0;
    test::FakeService service;
    test::ServeRecurringPlaces(service, kShape);
    test::TempDir dir;

    auto waitedMs = std::make_shared<std::atomic<long>>(0);
    EngineDeps deps = test::MakeRunServices(service.Origin(), dir / "tmp.dat").deps;
    deps.wait = [waitedMs](int milliseconds) { *waitedMs += milliseconds; };
    deps.reuseFetched = reuse;
    test::RecordingWindow window;
    const HarvestJob job = test::OneCategoryJob(dir / "out.csv", kPairs, window.areaLines);

    std::size_t requests = 0;
    for (auto _ : state) {
        window.outcomes.clear();
        service.ClearRequests();
        *waitedMs = 0;
        HarvestWorker worker(window.WithAreaLines(job), window, deps);
        worker.Execute();
        requests = service.RequestCount();
    }
    const int rows = window.outcomes.empty() ? 0 : window.outcomes.back().rowsWritten;
    state.counters["rows"] = rows;
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["requests_per_row"] = static_cast<double>(requests) / rows;
    state.counters["fixed_waits_s"] = static_cast<double>(waitedMs->load()) / 1000.0;
}

} // namespace
} // namespace lumio

BENCHMARK(lumio::BM_RecurringPlaces)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
