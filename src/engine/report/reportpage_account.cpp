// The account as a table of labels and values, with the history's lines at its end.
#include "engine/report/reportpage_p.h"

#include <algorithm>
#include <cmath>

namespace lumio::report {
namespace {

// The label goes in unescaped and must already be valid markup text; only the value is escaped.
// With warning set, the row gets the warn class, shown red by the style sheet.
void Row(std::string& page, std::string_view label, std::string_view value, bool warning = false)
{
    page += warning ? "<tr class=\"warn\"><th>" : "<tr><th>";
    page += label;
    page += "</th><td>";
    AppendEscaped(page, value);
    page += "</td></tr>\n";
}

// The unit may carry further text. For example, Count(12, "行（ファイル全体 ") + Count(40, "行）") gives "12
// 行（ファイル全体 40 行）".
std::string Count(int count, std::string_view unit)
{
    return std::to_string(count) + " " + std::string(unit);
}

std::string Tally(const RequestTally& tally)
{
    return "トップページ " + std::to_string(tally.homePage) + "、検索 " + std::to_string(tally.search) + "、店舗ページ "
         + std::to_string(tally.placeDetail) + "、郵便番号 " + std::to_string(tally.postalCode) + "（計 "
         + std::to_string(tally.Total()) + "）";
}

std::string Unconvertible(const RunAccount& account)
{
    return Count(account.unconvertible, "字") + UnconvertibleSpotsText(account);
}

// Listings and places apart: a place listed by several searches is one place.
std::string Found(const RunAccount& account)
{
    // With no duplicates, only the bare count is shown. Otherwise, for example, 120 found with 20
    // duplicates reads "掲載 120 件（うち 20 件は…、店舗としては 100 件）". std::max keeps the place count at 0 or
    // more.
    if (account.duplicatesPassedOver <= 0)
        return Count(account.placesFound, "件");
    return "掲載 " + Count(account.placesFound, "件") + "（うち " + Count(account.duplicatesPassedOver, "件")
         + "はファイルにすでにある店舗の重複で、店舗としては "
         + Count(std::max(0, account.placesFound - account.duplicatesPassedOver), "件") + "）";
}

// What the place history did in this run; the differences themselves have a section.
void HistoryRows(std::string& page, const HistoryAccount& history)
{
    // The checks run in order with early returns: no history file, then history unusable, then not
    // recorded (part of a split run). Each stops before the comparison rows.
    if (history.file.empty()) {
        Row(page, "履歴", "使っていません");
        return;
    }
    if (!history.used) {
        Row(page, "履歴", "使えませんでした（" + history.problem + "）。履歴なしで取得しました。", true);
        return;
    }
    Row(page, "履歴", history.file);
    if (!history.problem.empty())
        Row(page, "履歴の記録", "途中でやめました（" + history.problem + "）", true);
    if (history.newOnly)
        Row(page, "履歴にあるため飛ばした店舗", Count(history.passedOverKnown, "件（新規のみ）"));
    if (!history.recorded) {
        Row(page, "履歴の記録", "分割取得の一部のため記録していません（つなげるときに記録します）");
        return;
    }
    // Without a comparison, no predecessor, new, changed or not-listed rows are written.
    if (!history.compared)
        return;
    if (history.predecessor.empty()) {
        Row(page, "前回の取得", "同じ条件で完了した取得が履歴にありません");
        Row(page, "新規", Count(history.newPlaces, "件"));
        return;
    }
    Row(page, "前回の取得", history.predecessor + " に始まった取得");
    Row(page, "新規", Count(history.newPlaces, "件"));
    // A negative changed count means the comparison was skipped, not that nothing changed.
    Row(page, "変更",
        history.changed < 0 ? "比べていません（新規のみでは既知の店舗を取得し直さないため）"
                            : Count(history.changed, "件"));
    Row(page, "未掲載", Count(history.notListed, "件"));
}

} // namespace

void AppendAccount(std::string& page, const RunAccount& account)
{
    page += "<section>\n<h2>取得の記録</h2>\n<table class=\"account\">\n";
    Row(page, "出力ファイル", account.output);
    Row(page, "組み合わせ",
        std::to_string(account.pairsDone) + " / " + std::to_string(account.pairsTotal)
            + (account.resumed ? "（中断した取得の続き）" : ""));
    Row(page, "見つかった店舗", Found(account));
    Row(page, "書き込んだ行", Count(account.rowsWritten, "行（ファイル全体 ") + Count(account.rowsInFile, "行）"));
    Row(page, "リクエスト", Tally(account.requests));
    Row(page, "応答のなかったリクエスト", Tally(account.unanswered));
    Row(page, "接続待ちの時間", std::to_string(account.pausedSeconds) + " 秒");
    // The time is floored and negatives become 0, so 12.9 seconds shows "12 秒".
    Row(page, "経過時間",
        std::to_string(static_cast<long long>(std::floor(std::max(0.0, account.elapsedSeconds)))) + " 秒");
    Row(page, "再利用",
        "店舗ページ " + Count(account.placePagesReused, "件") + "、郵便番号 "
            + Count(account.postalAnswersReused, "件"));
    Row(page, "重複として除いた店舗", Count(account.duplicatesPassedOver, "件"));
    Row(page, "Shift_JIS で表せず「?」にした文字", Unconvertible(account));
    if (account.pageLayoutWarning)
        Row(page, "警告",
            "店舗ページから店舗名を読み取れないことが続きました。地図サービスのページ形式が変わった可能性があります。",
            true);
    // The history rows go inside the same table, so this call must come before the closing tag.
    HistoryRows(page, account.history);
    page += "</table>\n</section>\n";
}

} // namespace lumio::report
