// The contact pass over many local shop sites, each on its own origin with robots.txt, a
// home page and a contact page: its wall time beside the least time its politeness allows,
// and the peak memory of the process (the local sites included).
//
// The floor: a site's three requests stand at least a second apart on its origin (measured
// from the end of one to the start of the next), so no site takes less than 2 s plus its
// three requests; origins go on side by side, but at most `originsAtOnce` requests run at
// once. With every site on its own origin the floor is
//   max(2 s + 3 × request time, sites × 3 × request time / originsAtOnce).
// The pass keeps a site on one worker through its pauses, so with W workers it also cannot
// beat sites × 2 s / W; both figures are reported beside the measured time.
#include "contactsites.h"
#include "engine/contactpass/contactpass.h"
#include "engine/contacts/sitefetcher.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace lumio {
namespace {

// The workers of the pass per request slot (contactshops.cpp).
constexpr double kWorkersPerSlot = 2;

// The mean time of one request to a local site, as the pass makes it (seconds).
double RequestSeconds(const contacts::FetchSettings& settings)
{
    test::FakeService site;
    test::ServeShopSite(site, "info@hakari.jp");
    constexpr int kRequests = 50;
    const auto started = std::chrono::steady_clock::now();
    for (int k = 0; k < kRequests; ++k)
        benchmark::DoNotOptimize(contacts::FetchPage(site.Url("/contact/"), settings));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / kRequests;
}

double PeakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void BM_ContactPassOverLocalSites(benchmark::State& state)
{
    const auto siteCount = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<test::FakeService>> sites;
    std::vector<test::ListedShop> shops;
    for (std::size_t k = 0; k < siteCount; ++k) {
        sites.push_back(std::make_unique<test::FakeService>());
        test::ServeShopSite(*sites.back(), "info@mise-" + std::to_string(k) + ".jp");
        shops.push_back({"店" + std::to_string(k), sites.back()->Url("/"), "G" + std::to_string(k)});
    }
    test::ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(), shops);
    const ContactPassJob job = test::LocalContactJob(folder.Input());
    const double peakBeforeMb = PeakMegabytes();

    ContactPassOutcome outcome;
    for (auto _ : state) {
        test::ShopLog log;
        outcome = test::RunWithLog(job, log);
    }
    if (outcome.result != ContactPassResult::Written || outcome.account.forms != static_cast<int>(siteCount)) {
        state.SkipWithError(("the pass did not find every form: " + outcome.message).c_str());
        return;
    }
    std::size_t requests = 0;
    for (const auto& site : sites)
        requests += site->RequestCount();

    const double slots = static_cast<double>(job.originsAtOnce);
    const double sitesDone = static_cast<double>(siteCount);
    const double wall = outcome.account.elapsedSeconds;
    const double request = RequestSeconds(job.fetch);
    const double rulesFloor = std::max(2.0 + 3 * request, sitesDone * 3 * request / slots);
    const double workersFloor = sitesDone * 2.0 / std::min(sitesDone, slots * kWorkersPerSlot);
    state.counters["sites"] = sitesDone;
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["wall_s"] = wall;
    state.counters["request_ms"] = request * 1000;
    state.counters["rules_floor_s"] = rulesFloor;
    state.counters["workers_floor_s"] = workersFloor;
    state.counters["wall_per_workers_floor"] = wall / workersFloor;
    state.counters["peak_rss_mb"] = PeakMegabytes();
    state.counters["rss_before_pass_mb"] = peakBeforeMb;
}

} // namespace
} // namespace lumio

BENCHMARK(lumio::BM_ContactPassOverLocalSites)->Arg(16)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);
