#include "engine/account/runaccount.h"

#include "common/jsontext.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace lumio {
namespace {

std::string Tally(const RequestTally& tally)
{
    std::ostringstream out;
    out << "トップページ " << tally.homePage << "、検索 " << tally.search << "、店舗ページ " << tally.placeDetail
        << "、郵便番号 " << tally.postalCode;
    return out.str();
}

std::string JsonTally(const RequestTally& tally)
{
    std::ostringstream out;
    out << "{\"home_page\":" << tally.homePage << ",\"search\":" << tally.search
        << ",\"place_detail\":" << tally.placeDetail << ",\"postal_code\":" << tally.postalCode << "}";
    return out.str();
}

const char* Bool(bool value)
{
    return value ? "true" : "false";
}

} // namespace

std::string UnconvertibleSpotsText(const RunAccount& account)
{
    std::string text;
    for (const UnconvertibleSpot& spot : account.unconvertibleSpots)
        text += (text.empty() ? "（表計算ソフトの " : "、") + std::to_string(spot.row + 1) + " 行目 " + spot.column;
    if (!text.empty())
        text += account.unconvertible > static_cast<int>(account.unconvertibleSpots.size()) ? " ほか）" : "）";
    return text;
}

std::string AccountText(const RunAccount& account, const std::string& resumeHint)
{
    std::ostringstream out;
    out << "出力ファイル: " << account.output << '\n'
        << "組み合わせ: " << account.pairsDone << "/" << account.pairsTotal << (account.resumed ? "（再開）" : "")
        << '\n'
        << "見つかった店舗: " << account.placesFound << " 件、書き込んだ行: " << account.rowsWritten
        << " 行（ファイル全体 " << account.rowsInFile << " 行）\n"
        << "リクエスト: " << Tally(account.requests) << '\n'
        << "応答のなかったリクエスト: " << Tally(account.unanswered) << '\n'
        << "再利用: 店舗ページ " << account.placePagesReused << " 件、郵便番号 " << account.postalAnswersReused
        << " 件、重複として除いた店舗: " << account.duplicatesPassedOver << " 件\n";
    if (account.postalLocal > 0)
        out << "内蔵データで引いた郵便番号: " << account.postalLocal << " 件\n";
    out << "接続待ちの時間: " << account.pausedSeconds
        << " 秒、経過時間: " << static_cast<long long>(std::floor(account.elapsedSeconds)) << " 秒\n"
        << "Shift_JIS で表せず「?」にした文字: " << account.unconvertible << " 字";
    out << UnconvertibleSpotsText(account) << '\n';
    if (account.pageLayoutWarning)
        out << "警告: 店舗ページから店舗名を読み取れないことが続きました。地図サービスのページ形式が変わった可能性があります。\n";
    out << CoverageAccountText(account.coverage) << HistoryAccountText(account.history);
    if (!account.reportPage.empty())
        out << "レポート: " << account.reportPage << '\n';
    if (!account.reportPageProblem.empty())
        out << account.reportPageProblem << '\n';
    if (account.journalUnavailable && account.complete)
        out << "途中経過を記録できませんでした（取得は最後まで終わっています）。\n";
    else if (account.journalUnavailable)
        out << "途中経過を記録できなかったため、この取得は再開できません。\n";
    else if (account.resumable)
        out << "続きから再開できます: " << resumeHint << '\n';
    if (account.contacts)
        out << ContactAccountText(*account.contacts);
    return out.str();
}

std::string AccountJson(const RunAccount& account)
{
    std::ostringstream out;
    out << "{\"output\":" << JsonQuoted(account.output) << ",\"pairs_done\":" << account.pairsDone
        << ",\"pairs_total\":" << account.pairsTotal << ",\"places_found\":" << account.placesFound
        << ",\"rows_written\":" << account.rowsWritten << ",\"rows_in_file\":" << account.rowsInFile
        << ",\"requests\":" << JsonTally(account.requests) << ",\"unanswered\":" << JsonTally(account.unanswered)
        << ",\"paused_seconds\":" << account.pausedSeconds
        << ",\"elapsed_seconds\":" << std::round(account.elapsedSeconds * 1000) / 1000
        << ",\"unconvertible_characters\":" << account.unconvertible << ",\"unconvertible_examples\":[";
    for (std::size_t k = 0; k < account.unconvertibleSpots.size(); ++k) {
        out << (k ? "," : "") << "{\"row\":" << account.unconvertibleSpots[k].row
            << ",\"column\":" << JsonQuoted(account.unconvertibleSpots[k].column) << "}";
    }
    out << "],\"page_layout_warning\":" << Bool(account.pageLayoutWarning)
        << ",\"place_pages_reused\":" << account.placePagesReused
        << ",\"postal_answers_reused\":" << account.postalAnswersReused << ",\"postal_local\":" << account.postalLocal
        << ",\"duplicates_passed_over\":" << account.duplicatesPassedOver << ",\"resumed\":" << Bool(account.resumed)
        << ",\"complete\":" << Bool(account.complete) << ",\"resumable\":" << Bool(account.resumable)
        << ",\"journal_unavailable\":" << Bool(account.journalUnavailable)
        << ",\"report_page\":" << (account.reportPage.empty() ? std::string("null") : JsonQuoted(account.reportPage))
        << "," << CoverageAccountJsonMembers(account.coverage)
        << ",\"history\":" << HistoryAccountJson(account.history);
    // Only a run with a contact pass after it says so, so that every other account keeps its keys.
    if (account.contacts)
        out << ",\"contacts\":" << ContactAccountJson(*account.contacts);
    out << "}";
    return out.str();
}

} // namespace lumio
