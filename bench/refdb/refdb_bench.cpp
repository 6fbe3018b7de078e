// What the window does with the reference database at start-up and at the start of a run:
// open it, read the category tree, and load the cities of every prefecture.
#include "refdb/refdb.h"

#include <benchmark/benchmark.h>

#include <numeric>
#include <string>

namespace {

void OpenCategoriesAndEveryPrefecture(benchmark::State& state, const std::string& path)
{
    if (path.empty()) {
        state.SkipWithError("database file not available");
        return;
    }
    std::vector<int> everyPrefecture(47);
    std::iota(everyPrefecture.begin(), everyPrefecture.end(), 0);
    std::size_t cities = 0;
    for (auto _ : state) {
        const auto db = lumio::RefDatabase::Open(path);
        benchmark::DoNotOptimize(db->QueryCategories());
        const auto rows = db->QueryTickedPrefectureCities(everyPrefecture);
        cities = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["cities"] = static_cast<double>(cities);
}

BENCHMARK_CAPTURE(OpenCategoriesAndEveryPrefecture, Jet4Full, std::string(LUMIO_BENCH_JET_FIXTURE))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCategoriesAndEveryPrefecture, ShippedSqlite, std::string(LUMIO_SHIPPED_REFDB))
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
