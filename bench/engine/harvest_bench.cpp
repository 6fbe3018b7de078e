// A run of 5 pairs x 40 places against the fake services with zero waits: the engine's
// own time per place (wall and CPU of the worker thread) and the peak memory, for detail
// pages of about 1 KB, 100 KB and 1 MB.
#include "common/download.h"
#include "common/textops.h"
#include "engine/output/csvwriter.h"
#include "engine/run/harvestworker.h"
#include "engine/service/placedetail.h"
#include "engine/service/postalcode.h"

#include "fakeservice.h"
#include "fakesites.h"
#include "fixture.h"
#include "recordingwindow.h"
#include "runservices.h"
#include "tempdir.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace lumio {
namespace {

constexpr int kPairs = 5;
constexpr int kPlacesPerSearch = 40;

using test::Fixture;

std::string SearchReplyOf(int places)
{
    std::string reply = R"({"ResultInfo":{"Count":40},"Feature":[)";
    for (int n = 0; n < places; ++n) {
        reply +=
            R"({"id":")" + std::to_string(n) + R"(","gid":"G)" + std::to_string(n)
            + R"(","name":"ラーメン","subs":[{"id":"s1","name":"つけ麺"}],"description":"d","coordinates":{"lon":139.7,"lat":35.6},"star":4,"review":1,"tel":"03-0000-0000","paypayFlag":true})";
        reply += n + 1 < places ? "," : "]}";
    }
    return reply + "\n";
}

// The fixture's detail page, padded before its end key to about `bytes` bytes with
// further key tokens that the scan walks through.
std::string DetailPageOf(std::size_t bytes)
{
    std::string page = Fixture("detail_full.html");
    const std::size_t end = page.find(R"(,\"dataSource\")");
    std::string padding;
    while (page.size() + padding.size() < bytes)
        padding += R"(,\"menuItem\":\"しょうゆラーメン 800円\",\"note\":\"x\")";
    page.insert(end, padding);
    return page;
}

void BM_HarvestRun(benchmark::State& state)
{
    test::FakeService service;
    service.Serve("/", test::FakeReply::Text(Fixture("home.html")));
    service.Serve("/proxy/search", test::FakeReply::Text(SearchReplyOf(kPlacesPerSearch)));
    service.ServePrefix("/v3/place/", test::FakeReply::Text(DetailPageOf(static_cast<std::size_t>(state.range(0)))));
    service.Serve("/PostanWs.aspx", test::FakeReply::Text(Fixture("postal_first_line.xml")));
    test::TempDir dir;

    EngineDeps deps = test::MakeRunServices(service.Origin(), dir / "tmp.dat").deps;
    deps.wait = [](int) {};
    // Every pair lists the same 40 places: each listing is to read its own page here.
    deps.reuseFetched = false;
    test::RecordingWindow window;
    const HarvestJob job = test::OneCategoryJob(dir / "out.csv", kPairs, window.areaLines);

    for (auto _ : state) {
        window.calls.clear();
        window.outcomes.clear();
        HarvestWorker worker(window.WithAreaLines(job), window, deps);
        worker.Execute();
        if (window.outcomes.empty() || window.outcomes.back().rowsWritten != kPairs * kPlacesPerSearch)
            state.SkipWithError("the run did not write every place");
    }
    const double places = static_cast<double>(kPairs * kPlacesPerSearch);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPairs * kPlacesPerSearch));
    state.counters["time_per_place"] =
        benchmark::Counter(places, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["detail_bytes"] = static_cast<double>(DetailPageOf(static_cast<std::size_t>(state.range(0))).size());
}

// The engine's reading of one place alone (no network): the detail page's conversion,
// split and scan, the postal prefix and the row's CSV line.
void BM_ReadOnePlace(benchmark::State& state)
{
    const std::vector<std::string> lines = SplitLines(DetailPageOf(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        PlaceRow row;
        ApplyPlaceDetail(DetailPageText(lines), row);
        benchmark::DoNotOptimize(PostalQueryPrefix(row[kColAddress]));
        benchmark::DoNotOptimize(FormatCsvRow(row));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_ReadOnePlace)->Arg(1024)->Arg(100 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_HarvestRun)->Arg(0)->Arg(100 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace lumio

BENCHMARK_MAIN();
