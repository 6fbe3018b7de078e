// The runner's command line: one table of options, read into one value.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

// A command line that cannot be read; the message (UTF-8, Japanese) says why.
class RunnerUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class RunnerCommand { Harvest, Help, Version, ListPrefectures, ListCities, ListCategories, Merge, Contacts };

enum class ProgressMode { Auto, Bar, Lines, Json };

// "--cities PREF:LIST": the cities of one prefecture (the window's city mode).
struct CitiesArgument {
    std::string prefecture;          // UTF-8, trimmed
    std::vector<std::string> cities; // UTF-8, trimmed, in the order given
};

struct RunnerOptions {
    RunnerCommand command = RunnerCommand::Harvest;
    // OUTPUT.csv of a run or of a merge.
    std::filesystem::path outputFile;
    // The parts of a merge, in the order given.
    std::vector<std::filesystem::path> mergeParts;
    // The prefecture of --list-cities (UTF-8).
    std::string listedPrefecture;

    // Selection from the command line; all empty means the saved selection.
    std::vector<std::string> prefectures; // UTF-8, trimmed
    std::optional<CitiesArgument> cities;
    std::vector<std::string> categories; // UTF-8, trimmed
    std::optional<int> sortIndex;        // given by --sort
    bool paypayOnly = false;
    bool uniqueRows = false;
    std::optional<bool> newOnly;                      // --new-only (true) or --all-places (false)
    std::optional<std::filesystem::path> historyFile; // --history FILE
    bool noHistory = false;                           // --no-history
    std::optional<bool> deepSearch;                   // --deep (true) or --no-deep (false)
    std::optional<bool> townSearch;                   // --towns (true) or --no-towns (false)
    std::optional<bool> postalLocal;                  // --postal-local (true) or --no-postal-local (false)
    bool noReportPage = false;                        // --no-report-page
    std::filesystem::path contactsInput;              // --contacts FILE.csv: the pass alone
    std::optional<bool> withContacts;                 // --with-contacts (true) or --no-contacts (false)
    std::optional<int> contactsMaxAge;                // --contacts-max-age DAYS

    std::optional<std::filesystem::path> settingsFile; // --settings instead of db/lmp.ini
    bool resume = false;                               // --resume
    std::optional<std::filesystem::path> accountFile;  // --report FILE.json: the run's account file
    int shardNumber = 1;
    int shardCount = 1;
    ProgressMode progress = ProgressMode::Auto;
    bool dryRun = false;

    // True when --prefectures, --cities or --categories was given: the command line is
    // then the whole selection.
    bool SelectionOnCommandLine() const { return !prefectures.empty() || cities || !categories.empty(); }
};

// One entry of the option table, for the parser and for the help text and manual page.
struct OptionDescription {
    std::string_view name;        // "--shard"
    std::string_view valueName;   // "K/N"; empty for a switch
    std::string_view description; // Japanese, one line
};

// The options in the order --help lists them.
std::vector<OptionDescription> RunnerOptionTable();

// Reads `args` (without the program name). Throws RunnerUsageError, also when an
// option is given twice.
RunnerOptions ParseRunnerOptions(const std::vector<std::string>& args);

// The --progress mode `args` ask for, read even when the rest of them cannot be: a
// command line refused as a whole still gets its error in the form asked for.
ProgressMode ProgressModeGiven(const std::vector<std::string>& args);

// The rule on repeated options, for --help and the manual page (Japanese, one sentence).
std::string_view RepeatedOptionRule();

// "a, b ,c" to {"a","b","c"}: split at "," and trimmed; empty items are dropped.
std::vector<std::string> SplitNameList(std::string_view list);

} // namespace lumio
