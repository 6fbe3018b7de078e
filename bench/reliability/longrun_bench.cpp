// lumio_bench_longrun [places]: one run of `places` places (default 10000, a multiple of
// 40) against the made-up service with zero waits. The service runs in a child process,
// so the figures are the engine's alone. Prints the peak and current resident memory
// when the 1,000th place is reached and at the end, and the open descriptors before and after the run.
#include "engine/run/harvestworker.h"
#include "placesite.h"
#include "runservices.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using lumio::test::SiteShape;

// Used both as the divisor that turns the requested place count into a number of searches and as
// the third field of the site shape; the default 10000 places give 250 searches.
constexpr int kPlacesPerSearch = 40;
// Caps the second field of the shape, and the first field is the search count divided by it; 250
// searches give the shape 50, 5, 40.
constexpr int kCategories = 5;
// The place count at which CountingWindow takes its one mid-run memory sample.
constexpr int kFirstSample = 1000;
constexpr long kTimeoutMs = 5000;

// Both values are the kB figures read from /proc, zero when the line is absent.
struct Memory {
    long peakKiB = 0;
    long currentKiB = 0;
};

// Scans /proc/self/status for VmHWM (peak resident set) and VmRSS (current resident set); atol
// starts after the six-character label, skips the padding and stops at the " kB" unit.
Memory ReadMemory()
{
    Memory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:"))
            memory.peakKiB = std::atol(line.c_str() + 6);
        else if (line.starts_with("VmRSS:"))
            memory.currentKiB = std::atol(line.c_str() + 6);
    }
    return memory;
}

// Counts the entries of /proc/self/fd; any descriptor the iteration itself opens is counted in
// both calls alike, so before and after stay comparable.
std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Counts the places as their status is shown; keeps nothing else.
class CountingWindow : public lumio::HarvestFrontEnd {
public:
    void InitProgress(int) override {}
    void StepProgress() override {}
    // Every caption counts as one place except those containing " 0/0"; the 1000th counted caption
    // triggers the sample.
    void ShowStatus(const std::string& caption) override
    {
        if (caption.find(" 0/0") != std::string::npos)
            return;
        if (++places_ == kFirstSample)
            atFirstSample = ReadMemory();
    }
    // Kept so main can compare rowsWritten against the site's place count.
    void NotifyDone(const lumio::RunOutcome& ended) override { outcome = ended; }

    // Stays all zeros when the run has fewer than kFirstSample places, and is printed that way.
    Memory atFirstSample;
    lumio::RunOutcome outcome;

private:
    int places_ = 0;
};

// Runs the service for `shape` in a child process; returns its port, or 0.
int StartServiceProcess(SiteShape shape, pid_t& child, int& keepAlive)
{
    // portPipe carries the port from child to parent; alivePipe's write end stays with the parent,
    // and the child blocks reading it until the parent closes it.
    int portPipe[2];
    int alivePipe[2];
    if (pipe(portPipe) != 0 || pipe(alivePipe) != 0)
        return 0;
    // If fork fails it returns -1, the parent branch runs, the read below sees end of file because
    // no writer remains, and 0 is returned.
    child = fork();
    if (child == 0) {
        close(portPipe[0]);
        // The child must drop its copy of the write end, or the parent's close would not be the
        // last one and the child's read would never end.
        close(alivePipe[1]);
        lumio::test::PlaceSite site(shape);
        lumio::test::FakeService service;
        site.Install(service);
        const int port = service.Port();
        // On a short write the child exits, and the parent's read then sees end of file and yields
        // port 0.
        if (write(portPipe[1], &port, sizeof port) != sizeof port)
            _exit(1);
        char byte;
        while (read(alivePipe[0], &byte, 1) > 0) {
        }
        // _exit skips the exit handlers and stdio buffers inherited from the parent.
        _exit(0);
    }
    // Closing the parent's write end lets the read return end of file if the child dies before
    // writing.
    close(portPipe[1]);
    close(alivePipe[0]);
    int port = 0;
    if (read(portPipe[0], &port, sizeof port) != sizeof port)
        port = 0;
    close(portPipe[0]);
    keepAlive = alivePipe[1];
    return port;
}

} // namespace

int main(int argc, char* argv[])
{
    // A non-numeric argument gives 0, which the max below turns into one search.
    const int places = argc > 1 ? std::atoi(argv[1]) : 10000;
    // Counts that are not multiples of 40 round down: 10050 places still give 251 searches.
    const int searches = std::max(1, places / kPlacesPerSearch);
    const SiteShape shape{std::max(1, searches / kCategories), std::min(kCategories, searches), kPlacesPerSearch};

    pid_t child = -1;
    int keepAlive = -1;
    const int port = StartServiceProcess(shape, child, keepAlive);
    if (port == 0) {
        std::fprintf(stderr, "the service process did not start\n");
        return 1;
    }
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    // Named after the process id so concurrent runs do not share files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumio_longrun_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);

    // Built from the same shape as the child's site, so the job, area lines and expected counts
    // match what the service serves.
    const lumio::test::PlaceSite site(shape);
    lumio::test::RunServices services =
        lumio::test::MakeRunServices(lumio::test::SameOrigins(origin), dir / "tmp.dat", kTimeoutMs);
    // A no-op wait removes every delay the engine would make between requests.
    services.deps.wait = [](int) {};
    CountingWindow window;
    lumio::HarvestJob job = site.Job(dir / "out.csv");
    job.areaLines = site.AreaLines();

    const Memory atStart = ReadMemory();
    const std::size_t descriptorsBefore = OpenDescriptors();
    const auto started = std::chrono::steady_clock::now();
    {
        // Scoped so the worker is destroyed before the after-run samples, which then show whether
        // it released its memory and descriptors.
        lumio::HarvestWorker worker(job, window, services.deps);
        worker.Start();
        worker.Join();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    const Memory atEnd = ReadMemory();
    const std::size_t descriptorsAfter = OpenDescriptors();

    // Closing the last write end ends the child's read loop, and waitpid reaps it.
    close(keepAlive);
    int status = 0;
    waitpid(child, &status, 0);
    // Read before remove_all deletes the file.
    const auto csvBytes = std::filesystem::file_size(dir / "out.csv");
    std::filesystem::remove_all(dir);

    std::printf("places: %d in %d searches, rows written: %d, CSV %llu bytes, %.1f s\n", site.PlaceCount(),
                site.SearchCount(), window.outcome.rowsWritten, static_cast<unsigned long long>(csvBytes),
                elapsed.count());
    std::printf("memory at start:        peak %ld KiB, resident %ld KiB\n", atStart.peakKiB, atStart.currentKiB);
    std::printf("memory after %d places: peak %ld KiB, resident %ld KiB\n", kFirstSample, window.atFirstSample.peakKiB,
                window.atFirstSample.currentKiB);
    std::printf("memory after %d places: peak %ld KiB, resident %ld KiB\n", site.PlaceCount(), atEnd.peakKiB,
                atEnd.currentKiB);
    std::printf("open descriptors: %zu before the run, %zu after\n", descriptorsBefore, descriptorsAfter);
    // Exit 2 means rows were missing or descriptors leaked, keeping it apart from 1, which means
    // the service did not start.
    return window.outcome.rowsWritten == site.PlaceCount() && descriptorsBefore == descriptorsAfter ? 0 : 2;
}
