#include "cli/dryrun.h"

#include "engine/job/pairplan.h"
#include "engine/output/contactoutput.h"
#include "engine/run/leasttime.h"
#include "engine/towns/towndata.h"

#include <algorithm>

namespace lumio {

std::string OptionsInForce(const HarvestJob& job)
{
    std::string text = "並び順 " + std::to_string(job.sortIndex);
    if (job.payPayOnly)
        text += "、PayPay可のみ";
    if (job.uniqueRows)
        text += "、重複を除く";
    if (job.newOnly)
        text += "、新規のみ";
    if (job.deepSearch)
        text += "、上限で追加検索";
    if (job.townSearch)
        text += "、上限で町域ごとに検索";
    if (job.postalLocal)
        text += "、郵便番号は内蔵データ";
    text += job.historyFile.empty() ? "、履歴なし" : "、履歴 " + job.historyFile.string();
    return text;
}

void PrintDryRun(const HarvestJob& job, const std::vector<std::string>& areaLines, const TownData* towns,
                 std::ostream& out, std::ostream& err)
{
    const PairPlan plan = PlanPairs(areaLines, job);
    const PairSlice slice = SliceOfJob(plan.pairs.size(), job);
    const std::size_t count = slice.end - slice.first;
    // Pairs end in walk order: the walk goes on after the last one recorded (as the run does).
    std::size_t ended = 0;
    if (job.resume && !job.resume->done.empty())
        ended = std::min<std::size_t>(job.resume->done.back().pairIndex + 1, count);
    for (std::size_t k = slice.first + ended; k < slice.end; ++k) {
        const std::string& city = plan.pairs[k].cityText;
        out << k + 1 << '\t' << city << '\t' << plan.pairs[k].categoryText;
        // Town by town: the most searches a split of the pair can cost, so a user can plan.
        if (towns)
            out << '\t' << towns->MostSplitSearches(city);
        out << '\n';
    }
    out << std::flush;
    err << "組み合わせ数: " << count;
    if (job.shardCount > 1)
        err << "（全体 " << plan.pairs.size() << " のうち " << job.shardNumber << "/" << job.shardCount << "）";
    if (job.resume)
        err << "  残り: " << count - ended << "（" << ended << " は終了済み）";
    // The same figure the window shows before a start, for the pairs still to walk.
    err << '\n'
        << "所要時間: 最低 " << ApproxDurationText(LeastRunMs(static_cast<int>(count - ended)))
        << "（検索の固定待ち時間。新しい店舗 1 件ごとに約 " << SecondsText(NewPlaceWaitMs()) << " 秒を加算）";
    err << '\n' << "オプション: " << OptionsInForce(job) << '\n';
}

std::string ContactPassInForce(const std::filesystem::path& output, bool history, int maxAgeDays)
{
    std::string text = "連絡先: 取得が最後まで終わったら、店舗サイトから連絡先を取得して "
                     + ContactOutputPath(output.string()) + " に書く";
    if (history)
        text += "（履歴にある " + std::to_string(maxAgeDays) + " 日より新しい連絡先はサイトを訪ねずに使う）";
    return text;
}

} // namespace lumio
