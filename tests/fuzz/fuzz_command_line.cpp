// Any arguments (bytes cut at NUL) as the runner's command line: a command line that is
// accepted formats back into one that reads the same, and repeating an option is refused.
#include "cli/runneroptions.h"
#include "commandlineformat.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty() && args.size() < 64) {
        const std::size_t end = rest.find('\0');
        args.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    lumio::RunnerOptions options;
    try {
        options = lumio::ParseRunnerOptions(args);
    } catch (const lumio::RunnerUsageError&) {
        return 0;
    }
    const std::vector<std::string> again = lumio::test::FormattedCommandLine(options);
    lumio::RunnerOptions reread;
    try {
        reread = lumio::ParseRunnerOptions(again);
    } catch (const lumio::RunnerUsageError&) {
        FUZZ_CHECK(!"a formatted command line was refused");
    }
    FUZZ_CHECK(lumio::test::SameOptions(options, reread));
    // Any option twice is refused, never taken as the later one.
    if (!again.empty() && again.front() != "--") {
        // The first option of the formatted line, with its value when it takes one.
        std::size_t length = 1;
        for (const lumio::OptionDescription& option : lumio::RunnerOptionTable()) {
            if (option.name == again.front() && !option.valueName.empty())
                length = 2;
        }
        std::vector<std::string> twice = again;
        twice.insert(twice.begin(), again.begin(), again.begin() + static_cast<std::ptrdiff_t>(length));
        bool refused = false;
        try {
            lumio::ParseRunnerOptions(twice);
        } catch (const lumio::RunnerUsageError&) {
            refused = true;
        }
        FUZZ_CHECK(refused);
    }
    return 0;
}
