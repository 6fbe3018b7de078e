#include "engine/towns/localpostal.h"

#include "common/codepage.h"

#include <algorithm>

namespace lumio {

namespace {

constexpr std::string_view kCounty = "郡";
constexpr std::string_view kPostalMark = "\x81\xA7"; // 〒 in code page 932
constexpr std::size_t kPostalDigits = 7;
constexpr std::size_t kPostalHyphenAt = 3;

// The longest name of `names` that `folded` begins with; empty when none does.
std::string LongestLeadingName(const std::vector<std::string>& names, std::string_view folded)
{
    std::string longest;
    for (const std::string& name : names) {
        // Folding keeps the length, so the match's length is the original name's too.
        if (name.size() > longest.size() && folded.starts_with(FoldTownName(name)))
            longest = name;
    }
    return longest;
}

bool IsPostalCode(std::string_view code)
{
    return code.size() == kPostalDigits
        && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<AddressParts> SplitAddressPrefix(const TownData& data, std::string_view utf8)
{
    const std::string folded = FoldTownName(utf8);
    std::string_view rest(folded);
    std::string_view original(utf8);
    AddressParts parts;
    for (const std::string& prefecture : data.Prefectures()) {
        if (!prefecture.empty() && rest.starts_with(FoldTownName(prefecture))) {
            parts.prefecture = prefecture;
            break;
        }
    }
    if (parts.prefecture.empty())
        return std::nullopt;
    rest.remove_prefix(parts.prefecture.size());
    original.remove_prefix(parts.prefecture.size());

    const std::vector<std::string> municipalities = data.MunicipalitiesOf(parts.prefecture);
    parts.municipality = LongestLeadingName(municipalities, rest);
    if (parts.municipality.empty()) {
        // Addresses in a county name it before the town or village: 虻田郡倶知安町.
        const std::size_t county = rest.find(kCounty);
        if (county == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(county + kCounty.size());
        original.remove_prefix(county + kCounty.size());
        parts.municipality = LongestLeadingName(municipalities, rest);
        if (parts.municipality.empty())
            return std::nullopt;
    }
    original.remove_prefix(parts.municipality.size());
    parts.town = std::string(original);
    return parts;
}

std::optional<std::string> LocalPostalCode(const TownData& data, std::string_view queryPrefix)
{
    const std::optional<AddressParts> parts = SplitAddressPrefix(data, ToUTF8(queryPrefix));
    // An empty town begins every town's name: only the service can tell.
    if (!parts || parts->town.empty())
        return std::nullopt;
    const std::vector<std::string> codes = data.PostalCodesOf(parts->prefecture, parts->municipality, parts->town);
    if (codes.size() != 1 || !IsPostalCode(codes.front()))
        return std::nullopt;
    // The address may go on into a longer town's name (パルプ町 of パルプ町１条) whose code differs.
    if (data.OtherPostalTownBeginsWith(parts->prefecture, parts->municipality, parts->town))
        return std::nullopt;
    std::string code(kPostalMark);
    code += codes.front().substr(0, kPostalHyphenAt);
    code += '-';
    code += codes.front().substr(kPostalHyphenAt);
    return code;
}

} // namespace lumio
