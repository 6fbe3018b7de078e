#include "engine/account/coverageaccount.h"

#include "common/jsontext.h"
#include "common/textops.h"

#include <sstream>

namespace lumio {

void CoverageAccount::Add(const std::string& city, const std::string& category, const PairCoverage& coverage)
{
    // The category texts of the tree carry a leading blank.
    Add({TrimText(city), TrimText(category), coverage});
}

void CoverageAccount::Add(CoveredPair pair)
{
    const PairCoverage coverage = pair.coverage;
    pairs.push_back(std::move(pair));
    pairsAtCap += coverage.AtCap() ? 1 : 0;
    extraSearches += coverage.extraSearches;
    extraListings += coverage.extraListings;
    cappedInEveryOrder += coverage.cappedInEveryOrder ? 1 : 0;
    pairsSplit += coverage.split == TownSplit::Split ? 1 : 0;
    pairsNoTowns += coverage.split == TownSplit::NoTowns ? 1 : 0;
    townSearches += coverage.townSearches;
    townListings += coverage.townListings;
    townsAtCap += static_cast<int>(coverage.townsAtCap.size());
}

std::string CoverageAccountText(const CoverageAccount& coverage)
{
    std::ostringstream out;
    out << "上限（" << kListingsCap << " 件）に達した組み合わせ: " << coverage.pairsAtCap;
    std::size_t named = 0;
    for (const CoveredPair& pair : coverage.pairs) {
        if (!pair.coverage.AtCap() || named == kCappedPairsNamed)
            continue;
        out << (named++ == 0 ? "（" : "、") << pair.city << " - " << pair.category;
    }
    if (named > 0)
        out << (static_cast<std::size_t>(coverage.pairsAtCap) > named ? " ほか）" : "）");
    out << '\n';
    if (coverage.extraSearches > 0) {
        out << "追加検索: " << coverage.extraSearches << " 回、追加の店舗: " << coverage.extraListings
            << " 件、どの並び順でも上限に達した組み合わせ: " << coverage.cappedInEveryOrder << '\n';
    }
    if (coverage.pairsSplit > 0) {
        out << "町域ごとに検索した組み合わせ: " << coverage.pairsSplit << "、町域の検索: " << coverage.townSearches
            << " 回、町域の検索で見つかった店舗: " << coverage.townListings
            << " 件、なお上限に達した町域: " << coverage.townsAtCap;
        std::size_t townsNamed = 0;
        for (const CoveredPair& pair : coverage.pairs) {
            for (const std::string& town : pair.coverage.townsAtCap) {
                if (townsNamed == kCappedPairsNamed)
                    break;
                out << (townsNamed++ == 0 ? "（" : "、") << pair.city << town << " - " << pair.category;
            }
        }
        if (townsNamed > 0)
            out << (static_cast<std::size_t>(coverage.townsAtCap) > townsNamed ? " ほか）" : "）");
        out << '\n';
    }
    if (coverage.pairsNoTowns > 0)
        out << "町域のデータがないため町域ごとに検索しなかった組み合わせ: " << coverage.pairsNoTowns << '\n';
    return out.str();
}

std::string CoverageAccountJsonMembers(const CoverageAccount& coverage)
{
    std::ostringstream out;
    out << "\"pairs_at_cap\":" << coverage.pairsAtCap << ",\"extra_searches\":" << coverage.extraSearches
        << ",\"extra_listings\":" << coverage.extraListings << ",\"town_searches\":" << coverage.townSearches
        << ",\"coverage\":[";
    for (std::size_t k = 0; k < coverage.pairs.size(); ++k) {
        const CoveredPair& pair = coverage.pairs[k];
        out << (k ? "," : "") << "{\"city\":" << JsonQuoted(pair.city) << ",\"category\":" << JsonQuoted(pair.category)
            << ",\"listings\":" << pair.coverage.listings
            << ",\"at_cap\":" << (pair.coverage.AtCap() ? "true" : "false")
            << ",\"extra_searches\":" << pair.coverage.extraSearches
            << ",\"extra_listings\":" << pair.coverage.extraListings
            << ",\"capped_in_every_order\":" << (pair.coverage.cappedInEveryOrder ? "true" : "false")
            << ",\"town_split\":"
            << (pair.coverage.split == TownSplit::Split     ? "\"split\""
                : pair.coverage.split == TownSplit::NoTowns ? "\"no_towns\""
                                                            : "null")
            << ",\"towns_searched\":" << pair.coverage.townSearches << ",\"towns_at_cap\":[";
        for (std::size_t t = 0; t < pair.coverage.townsAtCap.size(); ++t)
            out << (t ? "," : "") << JsonQuoted(pair.coverage.townsAtCap[t]);
        out << "],\"town_listings\":" << pair.coverage.townListings << "}";
    }
    out << "]";
    return out.str();
}

} // namespace lumio
