#include "harvestrun.h"

#include "common/textops.h"
#include "refdb/refdb.h"
#include "searchparams.h"

#include <charconv>

namespace lumio {

namespace {

constexpr int kServiceUnreachable = 9;
constexpr std::size_t kAreaLineFields = 4;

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
}

bool HarvestRun::CategoryText(const std::string& entry, std::string& text) const
{
    int index = -1;
    const char* first = entry.data();
    const char* last = entry.data() + entry.size();
    const auto [end, error] = std::from_chars(first, last, index);
    if (error != std::errc{} || end != last)
        return false;
    // An index outside the tree names no category: skipped like a malformed entry.
    if (index < 0 || static_cast<std::size_t>(index) >= job_.nodeTexts.size())
        return false;
    text = TrimText(job_.nodeTexts[static_cast<std::size_t>(index)]);
    return true;
}

void HarvestRun::WalkPairs(const std::vector<std::string>& categoryEntries, const std::string& suffix)
{
    std::vector<std::string> fields;
    for (const std::string& areaLine : slArea_) {
        fields.clear();
        SplitText(areaLine, ",", fields);
        if (fields.size() == kAreaLineFields) {
            const std::string& cityText = fields[1];
            for (const std::string& entry : categoryEntries) {
                std::string categoryText;
                if (CategoryText(entry, categoryText)) {
                    const std::string params = SearchParameterText(cityText, categoryText, suffix);
                    sStatus_ = cityText + " - " + categoryText;
                    window_.StepProgress();
                    SearchPlaces(params);
                    ++iProgress_;
                }
                if (ShouldEnd())
                    return;
            }
        }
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
            std::vector<std::string> categoryEntries;
            SplitText(job_.sItemList, ",", categoryEntries);
            const std::string suffix = FilterSortSuffix(job_.chkOpt1, job_.sortIndex);
            iProgress_ = static_cast<int>(slArea_.size() * categoryEntries.size());
            window_.InitProgress(iProgress_);
            iProgress_ = 0;
            if (!slArea_.empty() && !categoryEntries.empty())
                WalkPairs(categoryEntries, suffix);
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
