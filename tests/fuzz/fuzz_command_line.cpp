// Any arguments (bytes cut at NUL) as the runner's command line: a command line that is
// accepted formats back into one that reads the same, and repeating an option is refused.
#include "cli/runneroptions.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using lumio::RunnerCommand;
using lumio::RunnerOptions;

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

// The options of `options` as a command line of their own.
std::vector<std::string> Formatted(const RunnerOptions& options)
{
    std::vector<std::string> args;
    if (!options.prefectures.empty())
        args.insert(args.end(), {"--prefectures", Joined(options.prefectures)});
    if (options.cities)
        args.insert(args.end(), {"--cities", options.cities->prefecture + ":" + Joined(options.cities->cities)});
    if (!options.categories.empty())
        args.insert(args.end(), {"--categories", Joined(options.categories)});
    if (options.sortIndex)
        args.insert(args.end(), {"--sort", std::to_string(*options.sortIndex)});
    if (options.paypayOnly)
        args.push_back("--paypay");
    if (options.uniqueRows)
        args.push_back("--unique");
    if (options.settingsFile)
        args.insert(args.end(), {"--settings", options.settingsFile->string()});
    if (options.resume)
        args.push_back("--resume");
    if (options.reportFile)
        args.insert(args.end(), {"--report", options.reportFile->string()});
    if (options.shardCount != 1)
        args.insert(args.end(),
                    {"--shard", std::to_string(options.shardNumber) + "/" + std::to_string(options.shardCount)});
    static const char* const kModes[] = {"auto", "bar", "lines", "json"};
    if (options.progress != lumio::ProgressMode::Auto)
        args.insert(args.end(), {"--progress", kModes[static_cast<int>(options.progress)]});
    if (options.dryRun)
        args.push_back("--dry-run");
    switch (options.command) {
    case RunnerCommand::Help:
        args.push_back("--help");
        break;
    case RunnerCommand::Version:
        args.push_back("--version");
        break;
    case RunnerCommand::ListPrefectures:
        args.push_back("--list-prefectures");
        break;
    case RunnerCommand::ListCities:
        args.insert(args.end(), {"--list-cities", options.listedPrefecture});
        break;
    case RunnerCommand::ListCategories:
        args.push_back("--list-categories");
        break;
    case RunnerCommand::Merge:
        args.insert(args.end(), {"--merge", "--", options.outputFile.string()});
        for (const auto& part : options.mergeParts)
            args.push_back(part.string());
        break;
    case RunnerCommand::Harvest:
        args.insert(args.end(), {"--", options.outputFile.string()});
        break;
    }
    return args;
}

bool Same(const RunnerOptions& a, const RunnerOptions& b)
{
    const bool sameCities =
        a.cities.has_value() == b.cities.has_value()
        && (!a.cities || (a.cities->prefecture == b.cities->prefecture && a.cities->cities == b.cities->cities));
    const bool sameOperands = a.command == RunnerCommand::Help || a.command == RunnerCommand::Version
                           || (a.outputFile == b.outputFile && a.mergeParts == b.mergeParts);
    return a.command == b.command && sameOperands && a.listedPrefecture == b.listedPrefecture
        && a.prefectures == b.prefectures && sameCities && a.categories == b.categories && a.sortIndex == b.sortIndex
        && a.paypayOnly == b.paypayOnly && a.uniqueRows == b.uniqueRows && a.settingsFile == b.settingsFile
        && a.resume == b.resume && a.reportFile == b.reportFile && a.shardNumber == b.shardNumber
        && a.shardCount == b.shardCount && a.progress == b.progress && a.dryRun == b.dryRun;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty() && args.size() < 64) {
        const std::size_t end = rest.find('\0');
        args.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    RunnerOptions options;
    try {
        options = lumio::ParseRunnerOptions(args);
    } catch (const lumio::RunnerUsageError&) {
        return 0;
    }
    const std::vector<std::string> again = Formatted(options);
    RunnerOptions reread;
    try {
        reread = lumio::ParseRunnerOptions(again);
    } catch (const lumio::RunnerUsageError&) {
        FUZZ_CHECK(!"a formatted command line was refused");
    }
    FUZZ_CHECK(Same(options, reread));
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
