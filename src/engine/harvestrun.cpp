#include "harvestrun.h"

#include "common/textops.h"
#include "refdb/refdb.h"
#include "searchparams.h"
#include "statustext.h"


namespace lumio {

namespace {

constexpr int kServiceUnreachable = 9;

std::string PathText(const std::filesystem::path& path)
{
    return path.string();
}

} // namespace

HarvestRun::HarvestRun(const HarvestJob& job, HarvestWindow& window, const EngineDeps& deps,
                       const std::atomic<bool>& stopRequested, std::atomic<int>& iFound)
    : job_(job), window_(window), deps_(deps), stopRequested_(stopRequested), iFound_(iFound)
{
}

void HarvestRun::Fail(RunFailure failure, std::string message)
{
    if (outcome_.failure != RunFailure::None)
        return;
    outcome_.failure = failure;
    outcome_.failureMessage = std::move(message);
}

bool HarvestRun::OpenOutput()
{
    // Binary mode: the CR LF line ends are written as they are.
    fpCsv_.open(job_.sSavePath, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!fpCsv_.is_open()) {
        Fail(RunFailure::OutputNotCreatable,
             "出力ファイルを作成できませんでした。\n" + PathText(job_.sSavePath));
        return false;
    }
    csv_.emplace(fpCsv_);
    if (!csv_->WriteHeader()) {
        writeFailed_ = true;
        DropPartialLine();
        Fail(RunFailure::OutputWriteFailed,
             "出力ファイルに書き込めませんでした。\n" + PathText(job_.sSavePath));
    }
    if (!writeFailed_)
        completeBytes_ = fpCsv_.tellp();
    return true;
}

void HarvestRun::DropPartialLine()
{
    fpCsv_.close();
    std::error_code ignored;
    // Not possible for a device such as /dev/full, which keeps nothing anyway.
    std::filesystem::resize_file(job_.sSavePath, static_cast<std::uintmax_t>(completeBytes_), ignored);
}

void HarvestRun::WriteRow(const PlaceRow& row)
{
    if (!csv_ || writeFailed_)
        return;
    if (!csv_->WriteRow(row)) {
        writeFailed_ = true;
        DropPartialLine();
        Fail(RunFailure::OutputWriteFailed,
             "出力ファイルに書き込めませんでした（ディスクの空き容量などを確認してください）。\n"
                 + PathText(job_.sSavePath));
        return;
    }
    completeBytes_ = fpCsv_.tellp();
    ++outcome_.rowsWritten;
    iFound_.store(1);
    window_.ShowCounts({iShopNo_, iShopMax_, outcome_.rowsWritten});
}

void HarvestRun::ShowPlaceStatus()
{
    window_.ShowCounts({iShopNo_, iShopMax_, outcome_.rowsWritten});
    window_.ShowStatus(ComposeStatusText(sStatus_, iShopNo_, iShopMax_));
}

void HarvestRun::WalkPairs(const std::vector<HarvestPair>& pairs, const std::string& suffix)
{
    for (const HarvestPair& pair : pairs) {
        const std::string params = SearchParameterText(pair.cityText, pair.categoryText, suffix);
        sStatus_ = pair.cityText + " - " + pair.categoryText;
        window_.StepProgress();
        SearchPlaces(params);
        ++iProgress_;
        if (ShouldEnd())
            return;
    }
}

RunOutcome HarvestRun::RunJob()
{
    if (OpenOutput() && !writeFailed_) {
        sEappid_.clear();
        bool haveAreas = true;
        try {
            slArea_ = window_.LoadAreaList(job_.area);
        } catch (const RefDbError& error) {
            haveAreas = false;
            Fail(RunFailure::AreaQueryFailed,
                 std::string("地域の一覧をデータベースから読み込めませんでした。\n") + error.what());
        }
        if (haveAreas) {
            const PairPlan plan = PlanPairs(slArea_, job_);
            const std::string suffix = FilterSortSuffix(job_.chkOpt1, job_.sortIndex);
            if (job_.shardCount > 1) {
                const PairSlice slice = SliceOfPairs(plan.pairs.size(), job_.shardNumber, job_.shardCount);
                const std::vector<HarvestPair> part(plan.pairs.begin() + static_cast<std::ptrdiff_t>(slice.first),
                                                    plan.pairs.begin() + static_cast<std::ptrdiff_t>(slice.end));
                window_.InitProgress(static_cast<int>(part.size()));
                iProgress_ = 0;
                WalkPairs(part, suffix);
            } else {
                window_.InitProgress(plan.progressMaximum);
                iProgress_ = 0;
                WalkPairs(plan.pairs, suffix);
            }
        }
    }
    if (fpCsv_.is_open()) {
        fpCsv_.close();
        if (fpCsv_.fail() && !writeFailed_)
            Fail(RunFailure::OutputWriteFailed, "出力ファイルに書き込めませんでした。\n" + PathText(job_.sSavePath));
    }
    outcome_.stopped = stopRequested_.load();
    if (requestsMade_ > 0 && requestsAnswered_ == 0)
        iFound_.store(kServiceUnreachable);
    outcome_.iFound = iFound_.load();
    return outcome_;
}

} // namespace lumio
