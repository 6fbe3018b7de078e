#include "coverageaccount.h"

#include "common/codepage.h"
#include "common/jsontext.h"
#include "common/textops.h"

#include <sstream>

namespace lumio {

void CoverageAccount::Add(const std::string& cityCp932, const std::string& categoryCp932, const PairCoverage& coverage)
{
    // The category texts of the tree carry a leading blank.
    Add({ToUTF8(TrimText(cityCp932)), ToUTF8(TrimText(categoryCp932)), coverage});
}

void CoverageAccount::Add(CoveredPair pair)
{
    const PairCoverage coverage = pair.coverage;
    pairs.push_back(std::move(pair));
    pairsAtCap += coverage.AtCap() ? 1 : 0;
    extraSearches += coverage.extraSearches;
    extraListings += coverage.extraListings;
    cappedInEveryOrder += coverage.cappedInEveryOrder ? 1 : 0;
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
    return out.str();
}

std::string CoverageAccountJsonMembers(const CoverageAccount& coverage)
{
    std::ostringstream out;
    out << "\"pairs_at_cap\":" << coverage.pairsAtCap << ",\"extra_searches\":" << coverage.extraSearches
        << ",\"extra_listings\":" << coverage.extraListings << ",\"coverage\":[";
    for (std::size_t k = 0; k < coverage.pairs.size(); ++k) {
        const CoveredPair& pair = coverage.pairs[k];
        out << (k ? "," : "") << "{\"city\":" << JsonQuoted(pair.city) << ",\"category\":" << JsonQuoted(pair.category)
            << ",\"listings\":" << pair.coverage.listings
            << ",\"at_cap\":" << (pair.coverage.AtCap() ? "true" : "false")
            << ",\"extra_searches\":" << pair.coverage.extraSearches
            << ",\"extra_listings\":" << pair.coverage.extraListings
            << ",\"capped_in_every_order\":" << (pair.coverage.cappedInEveryOrder ? "true" : "false") << "}";
    }
    out << "]";
    return out.str();
}

} // namespace lumio
