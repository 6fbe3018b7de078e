// The coverage section: its figures and legend, then the table (cities down, grouped by
// prefecture, categories across, each cell the listings of the pair), so that the pairs
// whose search reached the cap (probably more places) stand out.
#include "engine/report/reportpage_p.h"

#include <unordered_map>

namespace lumio::report {
namespace {

// How many towns still at the cap a cell names.
constexpr std::size_t kTownsNamedInCell = 5;

// A split pair's line under its count: complete, or the towns still at the cap.
void AppendTownNote(std::string& page, const PairCoverage& pair)
{
    // The no-town-data note is shown whatever the cell's class. Any split state other than NoTowns
    // and Split adds nothing.
    if (pair.split == TownSplit::NoTowns) {
        page += "<br><small>町域データなし</small>";
        return;
    }
    if (pair.split != TownSplit::Split)
        return;
    if (pair.townsAtCap.empty()) {
        page += "<br><small>町域ごとに完了</small>";
        return;
    }
    page += "<br><small>上限の町域: ";
    // At most kTownsNamedInCell names are listed. With 7 towns at the cap, five names appear, then
    // " ほか 2".
    for (std::size_t k = 0; k < pair.townsAtCap.size() && k < kTownsNamedInCell; ++k) {
        if (k > 0)
            page += "、";
        AppendEscaped(page, pair.townsAtCap[k]);
    }
    if (pair.townsAtCap.size() > kTownsNamedInCell)
        page += " ほか " + std::to_string(pair.townsAtCap.size() - kTownsNamedInCell);
    page += "</small>";
}

} // namespace

// A null pair is one never searched, shown as an empty cell, which the legend's 空欄 explains.
void AppendCoverageCell(std::string& page, const PairCoverage* pair)
{
    if (pair == nullptr) {
        page += "<td></td>";
        return;
    }
    const bool splitComplete = pair->split == TownSplit::Split && pair->townsAtCap.empty();
    // Classes are chosen by priority: a finished split beats capall, which beats cap, which beats
    // zero. So a split pair whose towns all ended under the cap shows green even though its first
    // search hit the cap.
    page += splitComplete            ? "<td class=\"split\">"
          : pair->cappedInEveryOrder ? "<td class=\"capall\">"
          : pair->AtCap()            ? "<td class=\"cap\">"
          : pair->listings == 0      ? "<td class=\"zero\">"
                                     : "<td>";
    // A capped cell shows the cap with "+" instead of its count. Extra and town listings follow,
    // so a capped pair with 3 extra and 10 town listings reads cap+ " (+3) [+10]".
    page += pair->AtCap() ? std::to_string(kListingsCap) + "+" : std::to_string(pair->listings);
    if (pair->extraListings > 0)
        page += " (+" + std::to_string(pair->extraListings) + ")";
    if (pair->townListings > 0)
        page += " [+" + std::to_string(pair->townListings) + "]";
    if (pair->cappedInEveryOrder)
        page += " ※";
    AppendTownNote(page, *pair);
    page += "</td>";
}

namespace {

// The cap entry is always shown. The other entries appear only when the grid holds such a cell, as
// worked out by CoverageGridOf.
void AppendLegend(std::string& page, bool anyCappedEverywhere, bool anyExtra, bool anyEmpty, bool anySplit)
{
    const std::string cap = std::to_string(kListingsCap);
    page += "<ul class=\"legend\">\n<li><span class=\"sw cap\"></span>" + cap + "+: 上限（" + cap
          + " 件）に達した組み合わせ: ほかにも店舗がある可能性があります</li>\n";
    if (anyCappedEverywhere)
        page += "<li><span class=\"sw capall\"></span>※: どの並び順でも上限に達した組み合わせ: "
                "追加検索でも取り切れていない可能性があります</li>\n";
    if (anyExtra)
        page += "<li>(+n): 追加検索で見つかった店舗</li>\n";
    if (anySplit)
        page += "<li><span class=\"sw split\"></span>[+n]: 町域ごとの検索で見つかった店舗。「町域ごとに完了」: "
                "どの町域も上限に達していません。「上限の町域」: なお上限に達した町域</li>\n";
    if (anyEmpty)
        page += "<li>空欄: 検索していない組み合わせ</li>\n";
    page += "</ul>\n";
}

} // namespace

void AppendCoverage(std::string& page, const RunAccount& account)
{
    const CoverageAccount& coverage = account.coverage;
    page += "<section>\n<h2>組み合わせごとの店舗数</h2>\n";
    // With no finished pairs, the grid is never built and the section ends after one line.
    if (coverage.pairs.empty()) {
        page += "<p>終わった組み合わせはありません。</p>\n</section>\n";
        return;
    }
    const CoverageGrid grid = CoverageGridOf(coverage);
    page += "<p>上限（" + std::to_string(kListingsCap) + " 件）に達した組み合わせ: <strong>"
          + std::to_string(coverage.pairsAtCap) + "</strong> / " + std::to_string(coverage.pairs.size()) + "</p>\n";
    // The extra-search and town-search lines appear only when such searches ran.
    if (coverage.extraSearches > 0)
        page += "<p>追加検索: " + std::to_string(coverage.extraSearches)
              + " 回、追加の店舗: " + std::to_string(coverage.extraListings)
              + " 件、どの並び順でも上限に達した組み合わせ: " + std::to_string(coverage.cappedInEveryOrder) + "</p>\n";
    if (coverage.pairsSplit > 0)
        page += "<p>町域ごとに検索した組み合わせ: " + std::to_string(coverage.pairsSplit) + "、町域の検索: "
              + std::to_string(coverage.townSearches) + " 回、見つかった店舗: " + std::to_string(coverage.townListings)
              + " 件、なお上限に達した町域: " + std::to_string(coverage.townsAtCap) + "</p>\n";
    AppendLegend(page, grid.anyCappedEverywhere, grid.anyExtra, grid.anyEmpty, grid.anySplit);
    AppendCoverageTable(page, grid);
    // The totals count listings, not places: one place in three pairs adds 3.
    page += "<p class=\"note\">計は掲載の数です（(+n)・[+n] を含みます）。同じ店舗が複数の組み合わせに載ると、"
            "載った組み合わせの数だけ数えます。</p>\n</section>\n";
}

} // namespace lumio::report
