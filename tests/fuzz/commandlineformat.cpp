#include "commandlineformat.h"

namespace lumio::test {
namespace {

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

void AddValue(std::vector<std::string>& args, const char* name, const std::string& value)
{
    args.insert(args.end(), {name, value});
}

// A switch with an opposite (--deep / --no-deep) as the one of the two that was given.
void AddEither(std::vector<std::string>& args, const std::optional<bool>& value, const char* on, const char* off)
{
    if (value)
        args.push_back(*value ? on : off);
}

void AddSelection(const RunnerOptions& options, std::vector<std::string>& args)
{
    if (!options.prefectures.empty())
        AddValue(args, "--prefectures", Joined(options.prefectures));
    if (options.cities)
        AddValue(args, "--cities", options.cities->prefecture + ":" + Joined(options.cities->cities));
    if (!options.categories.empty())
        AddValue(args, "--categories", Joined(options.categories));
    if (options.sortIndex)
        AddValue(args, "--sort", std::to_string(*options.sortIndex));
    if (options.paypayOnly)
        args.push_back("--paypay");
    if (options.uniqueRows)
        args.push_back("--unique");
}

void AddRunOptions(const RunnerOptions& options, std::vector<std::string>& args)
{
    AddEither(args, options.newOnly, "--new-only", "--all-places");
    AddEither(args, options.deepSearch, "--deep", "--no-deep");
    AddEither(args, options.townSearch, "--towns", "--no-towns");
    AddEither(args, options.postalLocal, "--postal-local", "--no-postal-local");
    if (options.historyFile)
        AddValue(args, "--history", options.historyFile->string());
    if (options.noHistory)
        args.push_back("--no-history");
    AddEither(args, options.withContacts, "--with-contacts", "--no-contacts");
    if (options.contactsMaxAge)
        AddValue(args, "--contacts-max-age", std::to_string(*options.contactsMaxAge));
    if (options.noReportPage)
        args.push_back("--no-report-page");
    if (options.settingsFile)
        AddValue(args, "--settings", options.settingsFile->string());
    if (options.resume)
        args.push_back("--resume");
    if (options.accountFile)
        AddValue(args, "--report", options.accountFile->string());
    if (options.shardCount != 1)
        AddValue(args, "--shard", std::to_string(options.shardNumber) + "/" + std::to_string(options.shardCount));
    static const char* const kModes[] = {"auto", "bar", "lines", "json"};
    if (options.progress != ProgressMode::Auto)
        AddValue(args, "--progress", kModes[static_cast<int>(options.progress)]);
    if (options.dryRun)
        args.push_back("--dry-run");
}

void AddCommand(const RunnerOptions& options, std::vector<std::string>& args)
{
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
        AddValue(args, "--list-cities", options.listedPrefecture);
        break;
    case RunnerCommand::ListCategories:
        args.push_back("--list-categories");
        break;
    case RunnerCommand::Contacts:
        AddValue(args, "--contacts", options.contactsInput.string());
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
}

bool SameCities(const RunnerOptions& a, const RunnerOptions& b)
{
    return a.cities.has_value() == b.cities.has_value()
        && (!a.cities || (a.cities->prefecture == b.cities->prefecture && a.cities->cities == b.cities->cities));
}

} // namespace

std::vector<std::string> FormattedCommandLine(const RunnerOptions& options)
{
    std::vector<std::string> args;
    AddSelection(options, args);
    AddRunOptions(options, args);
    AddCommand(options, args);
    return args;
}

bool SameOptions(const RunnerOptions& a, const RunnerOptions& b)
{
    const bool sameOperands = a.command == RunnerCommand::Help || a.command == RunnerCommand::Version
                           || (a.outputFile == b.outputFile && a.mergeParts == b.mergeParts
                               && a.listedPrefecture == b.listedPrefecture && a.contactsInput == b.contactsInput);
    const bool sameSelection = a.prefectures == b.prefectures && SameCities(a, b) && a.categories == b.categories
                            && a.sortIndex == b.sortIndex && a.paypayOnly == b.paypayOnly
                            && a.uniqueRows == b.uniqueRows;
    const bool sameRun = a.newOnly == b.newOnly && a.historyFile == b.historyFile && a.noHistory == b.noHistory
                      && a.deepSearch == b.deepSearch && a.townSearch == b.townSearch && a.postalLocal == b.postalLocal
                      && a.noReportPage == b.noReportPage && a.withContacts == b.withContacts
                      && a.contactsMaxAge == b.contactsMaxAge && a.settingsFile == b.settingsFile
                      && a.resume == b.resume && a.accountFile == b.accountFile && a.shardNumber == b.shardNumber
                      && a.shardCount == b.shardCount && a.progress == b.progress && a.dryRun == b.dryRun;
    return a.command == b.command && sameOperands && sameSelection && sameRun;
}

} // namespace lumio::test
