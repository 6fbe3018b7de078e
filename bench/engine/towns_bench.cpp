// What the town options cost and save in fixed waits, the run's time at the production
// pacing: the split of one 新宿区 pair (the real town file, 94 towns) when every town and
// block search stays at the cap, and a run of new places with the postal codes from the
// town data against one asking the postal service for each.
#include "common/codepage.h"
#include "engine/model/paircoverage.h"
#include "engine/service/postalcode.h"
#include "engine/towns/towndata.h"

#include "fixture.h"
#include "placesite.h"
#include "runservices.h"
#include "tempdir.h"
#include "townfile.h"
#include "wholerun.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>

namespace lumio {
namespace {

constexpr const char* kSplitCity = "東京都新宿区";
// The searches the made-up site has places for, 40 new ones each: the pair's own and up
// to 200 town and block searches.
constexpr int kMostSearches = 1 + 200;

// The fixed waits a run asks for through the wait seam, by the kind of the request each
// one follows.
struct WaitTally {
    enum Kind { Home, Search, Place, Postal, Kinds };
    std::atomic<long> ms[Kinds] = {};
    std::atomic<int> last{Home};

    long All() const { return ms[Home] + ms[Search] + ms[Place] + ms[Postal]; }
    void Clear()
    {
        for (std::atomic<long>& kind : ms)
            kind = 0;
    }
};

EngineDeps CountingDeps(const std::string& origin, const std::filesystem::path& scratch,
                        const std::shared_ptr<WaitTally>& tally)
{
    EngineDeps deps = test::MakeRunServices(origin, scratch).deps;
    const DownloadFn download = deps.download;
    deps.download = [download, tally](const std::string& url, const std::filesystem::path& file) {
        const auto has = [&url](const char* path) { return url.find(path) != std::string::npos; };
        tally->last = has("/proxy/search")  ? WaitTally::Search
                    : has("/v3/place/")     ? WaitTally::Place
                    : has("/PostanWs.aspx") ? WaitTally::Postal
                                            : WaitTally::Home;
        return download(url, file);
    };
    deps.wait = [tally](int milliseconds) { tally->ms[tally->last] += milliseconds; };
    return deps;
}

// A search reply at the cap: places `first` … `first` + 39 of the site.
std::string CappedReply(int first)
{
    std::string reply = R"({"ResultInfo":{"Count":40},"Feature":[)";
    for (int n = 0; n < kListingsCap; ++n) {
        reply += (n ? "," : "") + std::string(R"({"id":")") + std::to_string(n) + R"(","gid":"G)"
               + test::Letters(first + n)
               + R"(","name":"ラーメン","coordinates":{"lon":139.7,"lat":35.6},"star":4,"review":1,"tel":"03-1",)"
               + R"("paypayFlag":true})";
    }
    return reply + "]}\n";
}

// The waits of one kind in seconds.
double Seconds(const WaitTally& tally, WaitTally::Kind kind)
{
    return static_cast<double>(tally.ms[kind]) / 1000.0;
}

// Arg 0: every search lists the pair's own 40 places again (the split's searches alone);
// arg 1: every search lists 40 places new to the pair, each with its page and postal code.
// The same pair without the split gives what the split adds.
void BM_SplitOfACityAtTheCap(benchmark::State& state)
{
    const bool newPlaces = state.range(0) != 0;
    test::PlaceSite site({1, 1, kMostSearches * kListingsCap});
    test::FakeService service;
    site.Install(service);
    auto searches = std::make_shared<std::atomic<int>>(0);
    service.Handle("/proxy/search", [searches, newPlaces](const test::RecordedRequest&) {
        const int search = (*searches)++;
        return test::FakeReply::Text(CappedReply(newPlaces ? search * kListingsCap : 0), "application/json");
    });
    test::TempDir dir;
    auto tally = std::make_shared<WaitTally>();
    EngineDeps deps = CountingDeps(service.Origin(), dir / "tmp.dat", tally);
    // Every place with its own requests, as places at addresses of their own.
    deps.reuseFetched = false;
    HarvestJob job = site.Job(dir / "out.csv");
    job.townsFile = LUMIO_TOWNS_DB;
    job.reportPage = false;
    const std::vector<std::string> areaLines = {"13104," + std::string(kSplitCity) + ",35.7,139.7"};
    if (const std::string problem = TownDataProblem(job.townsFile); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    const TownData towns(job.townsFile);
    const int most = towns.MostSplitSearches(kSplitCity);
    if (1 + most > kMostSearches) {
        state.SkipWithError("the site has too few places for the split");
        return;
    }

    long unsplitMs = 0;
    test::WholeRunResult run;
    for (auto _ : state) {
        for (const bool split : {false, true}) {
            job.townSearch = split;
            *searches = 0;
            tally->Clear();
            run = test::RunWhole(job, areaLines, deps);
            if (!split)
                unsplitMs = tally->All();
        }
    }
    if (run.outcomes.empty() || run.outcomes.back().account.coverage.pairs.size() != 1) {
        state.SkipWithError("the run did not end its pair");
        return;
    }
    const PairCoverage& split = run.outcomes.back().account.coverage.pairs.front().coverage;
    // Every town at the cap: each of its blocks is searched as well, the most a split costs.
    if (split.split != TownSplit::Split || split.townSearches != most) {
        state.SkipWithError("the pair was not split into every town and block");
        return;
    }
    state.counters["towns"] = static_cast<double>(towns.TownsOfCity(kSplitCity).size());
    state.counters["split_searches"] = split.townSearches;
    state.counters["search_requests"] = searches->load();
    state.counters["rows"] = run.outcomes.back().account.rowsWritten;
    state.counters["search_waits_s"] = Seconds(*tally, WaitTally::Search);
    // The application id is fetched again every eighth search.
    state.counters["home_waits_s"] = Seconds(*tally, WaitTally::Home);
    state.counters["place_waits_s"] = Seconds(*tally, WaitTally::Place);
    state.counters["postal_waits_s"] = Seconds(*tally, WaitTally::Postal);
    state.counters["fixed_waits_s"] = static_cast<double>(tally->All()) / 1000.0;
    state.counters["unsplit_waits_s"] = static_cast<double>(unsplitMs) / 1000.0;
    state.counters["split_adds_s"] = static_cast<double>(tally->All() - unsplitMs) / 1000.0;
}

// The town part of `place`'s postal query (UTF-8) and the seven digits the postal
// service answers for it, as the town data of the run holds them.
std::pair<std::string, std::string> PostalRowOf(const test::PlaceSite& site, int place)
{
    const test::ExpectedPlace expected = site.Place(place);
    std::string digits = ToUTF8(expected.postalCode).substr(std::string("〒").size());
    std::erase(digits, '-');
    const std::string prefix = ToUTF8(PostalQueryPrefix(expected.address));
    return {prefix.substr(std::string("東京都千代田区").size()), digits};
}

// N new places (arg), each in a town of one postal code: the fixed waits of the run that
// asks the postal service for each, of the run that takes them from the town data, and
// the share saved. Both runs must write the same bytes.
void BM_PostalCodesFromTheTownData(benchmark::State& state)
{
    const int places = static_cast<int>(state.range(0));
    test::PlaceSite site({1, 1, places});
    test::FakeService service;
    site.Install(service);
    test::TempDir dir;
    test::TownFileCity city{"東京都", "千代田区", {}, {}};
    for (int place = 0; place < places; ++place)
        city.postal.push_back(PostalRowOf(site, place));
    test::WriteTownFile(dir / "towns.db", {city});
    auto tally = std::make_shared<WaitTally>();
    const EngineDeps deps = CountingDeps(service.Origin(), dir / "tmp.dat", tally);

    long askedMs = 0;
    long localMs = 0;
    std::size_t postalRequests = 0;
    for (auto _ : state) {
        std::string bytes[2];
        for (const bool local : {false, true}) {
            HarvestJob job = site.Job(dir / (local ? "local.csv" : "asked.csv"));
            job.postalLocal = local;
            job.townsFile = dir / "towns.db";
            job.reportPage = false;
            tally->Clear();
            service.ClearRequests();
            bytes[local ? 1 : 0] = test::RunWhole(job, site.AreaLines(), deps).csvBytes;
            (local ? localMs : askedMs) = tally->All();
            if (local)
                postalRequests = service.RequestsTo("/PostanWs.aspx").size();
        }
        if (bytes[0].empty() || bytes[0] != bytes[1])
            state.SkipWithError("the two runs did not write the same file");
    }
    state.counters["places"] = places;
    state.counters["postal_requests_local"] = static_cast<double>(postalRequests);
    state.counters["fixed_waits_asked_s"] = static_cast<double>(askedMs) / 1000.0;
    state.counters["fixed_waits_local_s"] = static_cast<double>(localMs) / 1000.0;
    state.counters["saved_pct"] = askedMs > 0 ? 100.0 * static_cast<double>(askedMs - localMs) / askedMs : 0.0;
}

} // namespace
} // namespace lumio

BENCHMARK(lumio::BM_SplitOfACityAtTheCap)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(lumio::BM_PostalCodesFromTheTownData)
    ->Arg(40)
    ->Arg(400)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
