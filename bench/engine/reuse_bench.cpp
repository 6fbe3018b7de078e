// A run where a third of the listings recur (6 pairs; each search lists 20 places of its
// own and 10 that every search lists), with and without reuse: requests per row and the
// sum of the fixed waits, which is the run's time at the production pacing.
#include "benchrun.h"
#include "engine/harvestworker.h"

#include "fakeservice.h"
#include "tempdir.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

namespace lumio {
namespace {

constexpr int kPairs = 6;
constexpr int kOwnPlaces = 20;
constexpr int kSharedPlaces = 10;


std::string Listing(const std::string& gid)
{
    return R"({"id":"1","gid":")" + gid
         + R"(","name":"ラーメン","subs":[],"description":"d","coordinates":{"lon":139.7,"lat":35.6},"star":4,"review":1,"tel":"03-0000-0000","paypayFlag":true})";
}

// The reply of the search of city `city`: its own places, then the shared ones.
std::string SearchReplyOf(int city)
{
    std::string reply = R"({"ResultInfo":{"Count":30},"Feature":[)";
    for (int n = 0; n < kOwnPlaces; ++n)
        reply += Listing("C" + std::to_string(city) + "P" + std::to_string(n)) + ",";
    for (int n = 0; n < kSharedPlaces; ++n)
        reply += Listing("S" + std::to_string(n)) + (n + 1 < kSharedPlaces ? "," : "");
    return reply + "]}\n";
}

// Each place in a postal area of its own: the digits of its id spelled as letters make
// the part of the address the postal query is made of.
std::string DetailPageOf(const std::string& gid)
{
    std::string area;
    for (char c : gid)
        area += c >= '0' && c <= '9' ? static_cast<char>('A' + (c - '0')) : c;
    return R"(<html><script>window.__DATA__={\"poi_name\":\")" + gid + R"(\",\"address\":\"東京都千代田区)" + area
         + R"(町1-2\",\"dataSource\":\"x\"}</script></html>)" "\n";
}

void BM_RecurringPlaces(benchmark::State& state)
{
    const bool reuse = state.range(0) != 0;
    test::FakeService service;
    service.Serve("/", test::FakeReply::Text(R"(<script>{"eappid":"ID~bench","ver":2}</script>)" "\n"));
    service.HandlePrefix("/proxy/search", [](const test::RecordedRequest& request) {
        const std::size_t at = request.query.find("City");
        return test::FakeReply::Text(SearchReplyOf(at == std::string::npos ? 0 : request.query[at + 4] - '0'));
    });
    service.HandlePrefix("/v3/place/", [](const test::RecordedRequest& request) {
        return test::FakeReply::Text(DetailPageOf(request.path.substr(request.path.rfind('/') + 1)));
    });
    service.Serve("/PostanWs.aspx", test::FakeReply::Text("<Results><ZipCode>101-0041</ZipCode></Results>\n"));
    test::TempDir dir;

    auto waitedMs = std::make_shared<std::atomic<long>>(0);
    EngineDeps deps = bench::LocalEngineDeps(service.Origin(), dir / "tmp.dat");
    deps.wait = [waitedMs](int milliseconds) { *waitedMs += milliseconds; };
    deps.reuseFetched = reuse;
    bench::SilentWindow window;
    const HarvestJob job = bench::OneCategoryJob(dir / "out.csv", kPairs, window);

    std::size_t requests = 0;
    for (auto _ : state) {
        service.ClearRequests();
        *waitedMs = 0;
        HarvestWorker worker(job, window, deps);
        worker.Execute();
        requests = service.RequestCount();
    }
    const int rows = window.outcome.rowsWritten;
    state.counters["rows"] = rows;
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["requests_per_row"] = static_cast<double>(requests) / rows;
    state.counters["fixed_waits_s"] = static_cast<double>(waitedMs->load()) / 1000.0;
}

} // namespace
} // namespace lumio

BENCHMARK(lumio::BM_RecurringPlaces)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
