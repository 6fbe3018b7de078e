/*
 * Parses and checks the values of the options: trimming, whole numbers, comma lists and the values
 * of --sort, --cities, --shard and --progress. Each writes into RunnerOptions or throws
 * RunnerUsageError through Refuse.
 */
#include "cli/optionvalues.h"

#include <charconv>

namespace lumio {
namespace {

std::string_view TrimBlanks(std::string_view text)
{
    // Only ASCII space, tab, CR and LF count as blanks; a full-width space is kept as part of a
    // name.
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    // Empty or all-blank text yields an empty view.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<int> WholeNumber(std::string_view text)
{
    int value = 0;
    // from_chars takes a leading '-' but not '+' or blanks, and it reports overflow; "2 ", "+2"
    // and "x" all give nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

void Refuse(const std::string& message)
{
    throw RunnerUsageError(message);
}

std::string_view TrimName(std::string_view text)
{
    return TrimBlanks(text);
}

std::vector<std::string> NonEmptyList(const std::string& option, const std::string& value)
{
    std::vector<std::string> names = SplitNameList(value);
    if (names.empty())
        Refuse(option + " に名前がありません。");
    return names;
}

void ApplySort(RunnerOptions& options, const std::string& value)
{
    const std::optional<int> sort = WholeNumber(value);
    if (!sort || *sort < 0 || *sort > 3)
        Refuse("--sort は 0 から 3 の数で指定してください: " + value);
    options.sortIndex = sort;
}

void ApplyCities(RunnerOptions& options, const std::string& value)
{
    // Only the first colon splits, and later colons stay in the city list; with no colon,
    // substr(0, npos) is the whole value and the check below refuses it.
    const std::size_t colon = value.find(':');
    const std::string_view prefecture = TrimBlanks(std::string_view(value).substr(0, colon));
    if (colon == std::string::npos || prefecture.empty())
        Refuse("--cities には「都道府県:市区町村,…」の形で都道府県を指定してください: " + value);
    // A value with nothing after the colon is refused by NonEmptyList.
    options.cities = CitiesArgument{std::string(prefecture), NonEmptyList("--cities", value.substr(colon + 1))};
}

void ApplyShard(RunnerOptions& options, const std::string& value)
{
    const std::size_t slash = value.find('/');
    // "2/4" gives 2 and 4; without a slash the number may parse, but the count is nullopt and the
    // value is refused.
    const std::optional<int> number = WholeNumber(std::string_view(value).substr(0, slash));
    const std::optional<int> count =
        slash == std::string::npos ? std::nullopt : WholeNumber(std::string_view(value).substr(slash + 1));
    // "0/4", "5/4" and "1/0" are all refused.
    if (!number || !count || *count < 1 || *number < 1 || *number > *count)
        Refuse("--shard は K/N（1 ≦ K ≦ N）で指定してください: " + value);
    options.shardNumber = *number;
    options.shardCount = *count;
}

void ApplyProgress(RunnerOptions& options, const std::string& value)
{
    static const std::pair<std::string_view, ProgressMode> kModes[] = {{"auto", ProgressMode::Auto},
                                                                       {"bar", ProgressMode::Bar},
                                                                       {"lines", ProgressMode::Lines},
                                                                       {"json", ProgressMode::Json}};
    // The match is exact and case-sensitive; "Bar" is refused.
    for (const auto& [name, mode] : kModes) {
        if (value == name) {
            options.progress = mode;
            return;
        }
    }
    Refuse("--progress は auto, bar, lines, json のいずれかです: " + value);
}

std::vector<std::string> SplitNameList(std::string_view list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    // The <= admits the segment after the last comma; find returns npos there, and min turns it
    // into the end of the list.
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view name = TrimBlanks(list.substr(start, comma - start));
        // Empty segments are dropped: "a, ,b," gives {"a","b"}, and an empty list gives no names.
        if (!name.empty())
            names.emplace_back(name);
        start = comma + 1;
    }
    return names;
}

} // namespace lumio
