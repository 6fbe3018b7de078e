// Any bytes as the window's record of its last run: it names a run to continue only when
// that run's journal is there, and a record written and forgotten reads back as such.
#include "engine/journal/lastrun.h"
#include "engine/journal/runjournal.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace {

// One folder for the whole fuzz run, with one output whose journal is there.
const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumio-fuzz-lastrun-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        std::ofstream(lumio::JournalPathFor(std::filesystem::path(pattern) / "kept.csv")) << "journal\n";
        return std::filesystem::path(pattern);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path settings = Folder() / "lmp.ini";
    {
        std::ofstream record(lumio::LastRunRecordFor(settings), std::ios::binary | std::ios::trunc);
        record.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (const std::optional<std::filesystem::path> output = lumio::InterruptedLastRun(settings)) {
        std::error_code error;
        FUZZ_CHECK(std::filesystem::is_regular_file(lumio::JournalPathFor(*output), error));
    }
    FUZZ_CHECK(lumio::ForgetLastRun(settings));
    FUZZ_CHECK(!lumio::InterruptedLastRun(settings));

    const std::filesystem::path kept = Folder() / "kept.csv";
    FUZZ_CHECK(lumio::RecordLastRun(settings, kept));
    FUZZ_CHECK(lumio::InterruptedLastRun(settings) == kept);
    return 0;
}
