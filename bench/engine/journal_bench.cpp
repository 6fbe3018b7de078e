// What the journal costs a run per pair: the output file flushed to disk, then one record
// appended to the journal and flushed to disk, on this machine's disk.
#include "engine/journal/runjournal.h"

#include "tempdir.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace lumio {
namespace {

void BM_JournalRecordPerPair(benchmark::State& state)
{
    test::TempDir dir;
    HarvestJob job;
    job.outputPath = dir / "out.csv";
    job.categoryIndexList = "1,";
    job.nodeTexts = {" M", " R"};
    JournalWriter journal;
    if (!journal.Begin(job, {"1,City,35,139"}, {})) {
        state.SkipWithError("the journal cannot be written");
        return;
    }
    const int csv = ::open(job.outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // About one pair's rows: 40 places of 500 bytes.
    const std::string rows(40 * 500, 'x');
    std::uint64_t bytes = 0;
    std::size_t index = 0;
    for (auto _ : state) {
        // The rows are written in any case; the journal adds what follows.
        state.PauseTiming();
        if (::write(csv, rows.data(), rows.size()) != static_cast<ssize_t>(rows.size()))
            state.SkipWithError("write failed");
        bytes += rows.size();
        state.ResumeTiming();
        ::fsync(csv);
        JournalPairRecord record;
        record.pairIndex = index++;
        record.csvBytes = bytes;
        record.rows = static_cast<int>(index * 40);
        if (!journal.Append(record))
            state.SkipWithError("append failed");
    }
    ::close(csv);
}

} // namespace
} // namespace lumio

BENCHMARK(lumio::BM_JournalRecordPerPair)->Unit(benchmark::kMicrosecond)->UseRealTime();
