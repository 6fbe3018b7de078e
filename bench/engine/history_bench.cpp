// What the place history costs a run: recording one pair (40 listings, 40 rows of about
// 1 KB) into a file on this machine's disk that already holds 20,000 places, asking
// whether a pair's places are known, and opening such a file (with its quick check).
#include "engine/history/placehistory.h"

#include "tempdir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lumio {
namespace {

constexpr int kKnownPlaces = 20000;
constexpr int kPairSize = 40;

// Values of the sizes a real row has, about 1 KB in all.
PlaceRow RealisticRow(const std::string& placeId)
{
    static const std::size_t kSizes[kPlaceColumnCount] = {30,  12, 12, 300, 8, 60,  60, 12, 50, 40, 40,
                                                          150, 20, 15, 15,  2, 150, 3,  3,  10, 11, 80};
    PlaceRow row;
    for (std::size_t column = 0; column < kPlaceColumnCount; ++column) {
        // Code page 932 lead bytes, with the place id in front where it fits.
        row[column] = std::string(kSizes[column], static_cast<char>(0x81 + column));
        row[column].replace(0, std::min(placeId.size(), kSizes[column]), placeId, 0, kSizes[column]);
    }
    return row;
}

std::string PlaceId(int number)
{
    return "0x35f0:" + std::to_string(0x10000000 + number);
}

// A history holding kKnownPlaces places from one complete earlier run.
PlaceHistory FilledHistory(const std::filesystem::path& file)
{
    PlaceHistory history = PlaceHistory::Open(file);
    const std::int64_t run = history.BeginRun({"fp", "sel", "/out/a.csv"}, "2024/05/01 09:00:00");
    std::vector<std::string> listed;
    std::vector<RecordedRow> rows;
    for (int number = 0; number < kKnownPlaces; ++number) {
        listed.push_back(PlaceId(number));
        rows.push_back({listed.back(), RealisticRow(listed.back())});
    }
    history.RecordPair(run, listed, rows, "2024/05/01");
    history.EndRun(run, true, "2024/05/01 18:00:00");
    return history;
}

// The next pair of a run over the same area: half the places known, half new.
void NextPair(int pair, std::vector<std::string>& listed, std::vector<RecordedRow>& rows)
{
    listed.clear();
    rows.clear();
    for (int i = 0; i < kPairSize; ++i) {
        const int number = i % 2 == 0 ? (pair * kPairSize + i) % kKnownPlaces : kKnownPlaces + pair * kPairSize + i;
        listed.push_back(PlaceId(number));
        rows.push_back({listed.back(), RealisticRow(listed.back())});
    }
}

void BM_HistoryRecordPair(benchmark::State& state)
{
    test::TempDir dir;
    PlaceHistory history = FilledHistory(dir / "history.db");
    const std::int64_t run = history.BeginRun({"fp", "sel", "/out/b.csv"}, "2024/06/01 09:00:00");
    std::vector<std::string> listed;
    std::vector<RecordedRow> rows;
    int pair = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NextPair(pair++, listed, rows);
        state.ResumeTiming();
        history.RecordPair(run, listed, rows, "2024/06/01");
    }
}

void BM_HistoryKnownBeforePerPair(benchmark::State& state)
{
    test::TempDir dir;
    PlaceHistory history = FilledHistory(dir / "history.db");
    const std::int64_t run = history.BeginRun({"fp", "sel", "/out/b.csv"}, "2024/06/01 09:00:00");
    const std::int64_t knownThrough = history.KnownThrough(run);
    std::vector<std::string> listed;
    std::vector<RecordedRow> rows;
    int pair = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NextPair(pair++, listed, rows);
        state.ResumeTiming();
        int known = 0;
        for (const std::string& placeId : listed)
            known += history.KnownBefore(placeId, knownThrough) ? 1 : 0;
        benchmark::DoNotOptimize(known);
    }
}

void BM_HistoryOpen(benchmark::State& state)
{
    test::TempDir dir;
    FilledHistory(dir / "history.db");
    for (auto _ : state)
        PlaceHistory::Open(dir / "history.db");
}

} // namespace
} // namespace lumio

BENCHMARK(lumio::BM_HistoryRecordPair)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(lumio::BM_HistoryKnownBeforePerPair)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(lumio::BM_HistoryOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
