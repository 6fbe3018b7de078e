// The report page: what a run's page holds, that no text of the input becomes markup,
// and that nothing is fetched or run.
#include "engine/report/reportpage.h"

#include "placerows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace lumio {
namespace {

using test::PlaceRowOf;

// Markup, both quotes and an ampersand in one name; it must come out as &lt;, &gt;, &quot;, &amp;
// and &#39;, and the raw form must never appear.
constexpr const char* kHostileName = "<script>alert(1)</script>\"&'";

// Two cities by two categories: one pair at the cap with more from the deeper search, one
// capped in every order, one not walked; a history with a predecessor; seven places, two
// of them without coordinates.
ReportInput RichInput()
{
    ReportInput input;
    input.outputName = "渋谷_カフェ&バー.csv";
    input.generatedAt = "2024/06/01 12:34:56";
    input.categories = {"カフェ", "バー<b>"};
    // 中野区 has no latitude, so the Rich case expects no label for it on the plot.
    input.cities = {{"渋谷区", 35.6619, 139.7041}, {"新宿区", 35.6938, 139.7034}, {"中野区", std::nullopt, 139.66}};
    RunAccount& account = input.account;
    account.output = "/home/u/out/渋谷_カフェ&バー.csv";
    account.pairsDone = 3;
    account.pairsTotal = 4;
    account.placesFound = 97;
    account.rowsWritten = 80;
    account.rowsInFile = 80;
    // The four request counts are shown with their sum: 1 + 6 + 80 + 20 = 107.
    account.requests = {1, 6, 80, 20};
    account.unanswered = {0, 1, 0, 0};
    account.pausedSeconds = 30;
    account.elapsedSeconds = 123.9;
    account.unconvertible = 3;
    // Spots are shown one row further on, as spreadsheet rows: 2 becomes 3 行目 and 5 becomes 6 行目.
    account.unconvertibleSpots = {{2, "店舗名"}, {5, "住所"}};
    account.pageLayoutWarning = true;
    account.complete = true;
    // Row sums add each found count and its extra: 渋谷区 is 12 + 40 + 12 = 64 and 新宿区 is 40 + 5 =
    // 45; column totals are 57 and 52, 109 in all; the true flag on 新宿区 gives class capall and the
    // ※ mark.
    account.coverage.Add(CoveredPair{"渋谷区", "カフェ", {12, 0, 0, false, TownSplit::None, 0, 0, {}}});
    account.coverage.Add(CoveredPair{"渋谷区", "バー<b>", {40, 2, 12, false, TownSplit::None, 0, 0, {}}});
    account.coverage.Add(CoveredPair{"新宿区", "カフェ", {40, 3, 5, true, TownSplit::None, 0, 0, {}}});
    HistoryAccount& history = account.history;
    history.file = "/h/history.db";
    history.used = history.recorded = history.compared = true;
    history.predecessor = "2024/05/01 09:00:00";
    // Two of the twelve new places are in addedSample, which gives "ほか 10 件".
    history.newPlaces = 12;
    history.changed = 1;
    history.notListed = 1;
    // The links are relative to the page ("./" plus the file name), with & escaped in both the
    // href and the link text.
    for (const char* kind : {"_新規.csv", "_変更.csv", "_未掲載.csv"})
        history.differenceFiles.push_back("/home/u/out/渋谷_カフェ&バー" + std::string(kind));
    input.addedSample = {PlaceRowOf(kHostileName, "東京都渋谷区1-2-3", "03-1234-5678"),
                         PlaceRowOf("喫茶ひだまり", "", "")};
    input.changedSample = {{PlaceRowOf("バー月", "東京都新宿区4-5", "03-9999-0000"),
                            {kColAddress, kColTel},
                            "2024/05/01",
                            PlaceRowOf("バー月", "東京都新宿区4-1", "03-9999-1111")}};
    input.notListedSample = {{PlaceRowOf("閉店した店", "東京都渋谷区9", ""), "2024/05/20"}};
    // The (0, 0) and NaN places count as without coordinates, so seven places give five circles
    // and "座標のない 2 件"; the plotted ones are カフェ 2, バー 2 and one unknown.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    input.places = {{35.66, 139.70, 0}, {35.67, 139.71, 1}, {35.69, 139.70, 0}, {35.70, 139.69, -1},
                    {35.68, 139.72, 1}, {0, 0, 0},          {nan, 139.7, 1}};
    return input;
}

std::size_t Occurrences(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    // The search resumes past each match, so overlapping occurrences are not counted.
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

TEST(ReportPage, PathBesideTheOutput)
{
    const std::pair<const char*, const char*> rows[] = {
        {"/out/渋谷.csv", "/out/渋谷_レポート.html"},
        {"a.b.csv", "a.b_レポート.html"},
        {"/x/noext", "/x/noext_レポート.html"},
    };
    // Only the last extension is replaced by the suffix; a name without one gets the suffix
    // appended.
    for (const auto& [output, page] : rows)
        EXPECT_EQ(ReportPagePathFor(output), std::filesystem::path(page)) << output;
}

TEST(ReportPage, Contents)
{
    // Each case edits a fresh RichInput and lists pieces that must and must not appear, plus the
    // number of circles expected.
    struct Case {
        const char* name;
        std::function<void(ReportInput&)> change;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        std::size_t circles;
    };
    const Case cases[] = {
        {"Rich",
         [](ReportInput&) {},
         {"<title>渋谷_カフェ&amp;バー.csv のレポート</title>",
          "取得は最後まで終わりました。",
          "<td>トップページ 1、検索 6、店舗ページ 80、郵便番号 20（計 107）</td>",
          "<td>3 字（表計算ソフトの 3 行目 店舗名、6 行目 住所 ほか）</td>",
          "<tr class=\"warn\"><th>警告</th>",
          "上限（40 件）に達した組み合わせ: <strong>2</strong> / 3",
          "上限（40 件）に達した組み合わせ: ほかにも店舗がある可能性があります",
          "<tr><th>市区町村</th><th>カフェ</th><th>バー&lt;b&gt;</th><th class=\"sum\">計</th></tr>",
          "<tr><th>渋谷区</th><td>12</td><td class=\"cap\">40+ (+12)</td><td class=\"sum\">64</td></tr>",
          "<tr><th>新宿区</th><td class=\"capall\">40+ (+5) ※</td><td></td><td class=\"sum\">45</td></tr>",
          "<tfoot><tr><th>計</th><td class=\"sum\">57</td><td class=\"sum\">52</td><td class=\"sum\">109</td></tr>"
          "</tfoot>",
          "新規 <strong>12</strong> 件、変更 <strong>1</strong> 件、未掲載 <strong>1</strong> 件",
          "<td>&lt;script&gt;alert(1)&lt;/script&gt;&quot;&amp;&#39;</td>",
          "<th>変更内容</th>",
          "<td>東京都新宿区4-5</td><td>03-9999-0000</td><td>住所: 東京都新宿区4-1 → 東京都新宿区4-5／電話番号: "
          "03-9999-1111 → 03-9999-0000</td>",
          "<td>2024/05/20</td>",
          "ほか 10 件は差分ファイルにあります。",
          "<a href=\"./渋谷_カフェ&amp;バー_新規.csv\">渋谷_カフェ&amp;バー_新規.csv</a>",
          "<a href=\"./渋谷_カフェ&amp;バー_変更.csv\">",
          "<a href=\"./渋谷_カフェ&amp;バー_未掲載.csv\">",
          "<svg class=\"plot\" viewBox=\"0 0 ",
          "カフェ 2 件</li>",
          "バー&lt;b&gt; 2 件</li>",
          "カテゴリ不明 1 件</li>",
          "座標のない 2 件は図に含めていません。",
          ">渋谷区</text>",
          ">新宿区</text>"},
         {"<b>", ">中野区</text>", "alert(1)</script>"},
         5},
        {"SplitPairs",
         [](ReportInput& in) {
             in.account.coverage = {};
             // Totals below: two split pairs, 3 + 8 = 11 town searches, 9 + 30 = 39 places, and
             // the two named towns still at the cap.
             in.account.coverage.Add(CoveredPair{"中野区", "カフェ", {40, 0, 0, false, TownSplit::Split, 3, 9, {}}});
             in.account.coverage.Add(
                 CoveredPair{"中野区",
                             "バー",
                             {40, 0, 0, false, TownSplit::Split, 8, 30, {"一番町", "丸の内<一>丁目"}}});
             in.account.coverage.Add(CoveredPair{"利島村", "カフェ", {40, 0, 0, false, TownSplit::NoTowns, 0, 0, {}}});
         },
         {"<td class=\"split\">40+ [+9]<br><small>町域ごとに完了</small></td>",
          "<td class=\"cap\">40+ [+30]<br><small>上限の町域: 一番町、丸の内&lt;一&gt;丁目</small></td>",
          "<td class=\"cap\">40+<br><small>町域データなし</small></td>",
          "町域ごとに検索した組み合わせ: 2、町域の検索: 11 回、見つかった店舗: 39 件、なお上限に達した町域: 2"},
         {"<一>"},
         5},
        {"GroupedByPrefecture",
         [](ReportInput& in) {
             in.account.coverage = {};
             // Cities split at their prefecture into group rows, with both Tokyo cities under one
             // header although another prefecture comes between them; 京都府京都市 must not split at its
             // first 都, and the total is 5 × 3 = 15.
             for (const char* city :
                  {"東京都千代田区", "神奈川県横浜市西区", "東京都港区", "北海道札幌市", "京都府京都市"})
                 in.account.coverage.Add(CoveredPair{city, "まぜそば", {3, 0, 0, false, TownSplit::None, 0, 0, {}}});
         },
         {"<tbody>\n<tr class=\"pref\"><th colspan=\"3\">東京都</th></tr>\n<tr><th>千代田区</th><td>3</td>"
          "<td class=\"sum\">3</td></tr>\n<tr><th>港区</th>",
          "</tr>\n<tr class=\"pref\"><th colspan=\"3\">神奈川県</th></tr>\n<tr><th>横浜市西区</th>",
          "<tr class=\"pref\"><th colspan=\"3\">北海道</th></tr>\n<tr><th>札幌市</th>",
          "<tr class=\"pref\"><th colspan=\"3\">京都府</th></tr>\n<tr><th>京都市</th>",
          "<tfoot><tr><th>計</th><td class=\"sum\">15</td><td class=\"sum\">15</td></tr></tfoot>"},
         {"<th>東京都千代田区</th>", "<th>都京都市</th>"},
         5},
        {"ListingsAndPlaces",
         [](ReportInput& in) {
             in.account.placesFound = 28;
             // 28 listings less 4 duplicates already in the file gives 24 places.
             in.account.duplicatesPassedOver = 4;
         },
         {"<tr><th>見つかった店舗</th><td>掲載 28 件（うち 4 件はファイルにすでにある店舗の重複で、店舗としては 24 "
          "件）</td></tr>"},
         {},
         5},
        {"NoPredecessor",
         [](ReportInput& in) {
             in.account.history.predecessor.clear();
             in.account.history.differenceFiles.clear();
             in.addedSample.clear();
             in.changedSample.clear();
             in.notListedSample.clear();
         },
         {"同じ条件で前に完了した取得が履歴にないため、比べる相手がありません。"},
         {"<a href=", "<table class=\"sample\"", "alert(1)"},
         5},
        {"NoPlaces",
         [](ReportInput& in) { in.places.clear(); },
         {"座標のある店舗がないため、図はありません。", "<table class=\"coverage\">"},
         {"<svg", "座標のない", "カテゴリ不明"},
         0},
        {"OnlyPlacesWithoutCoordinates",
         [](ReportInput& in) { in.places.erase(in.places.begin(), in.places.begin() + 5); },
         {"座標のある店舗がないため、図はありません。座標のない 2 件は図に含めていません。"},
         {"<svg"},
         0},
        {"StoppedAndResumable",
         [](ReportInput& in) {
             in.account.complete = false;
             // With pageLayoutWarning false the warning row must be gone as well.
             in.account.resumable = true;
             in.account.pageLayoutWarning = false;
         },
         {"取得は途中で止まりました。続きから再開できます。"},
         {"class=\"warn\"", "最後まで終わりました"},
         5},
        {"StoppedWithoutJournal",
         [](ReportInput& in) {
             in.account.complete = false;
             in.account.resumable = true;
             // An unavailable journal overrides resumable: the page says the run cannot be
             // continued.
             in.account.journalUnavailable = true;
         },
         {"途中経過を記録できなかったため、再開できません。"},
         {"続きから再開できます"},
         5},
        {"HostileFileNames",
         [](ReportInput& in) {
             in.outputName = "\"><script>x</script>.csv";
             in.account.coverage.pairs.front().city = "<img src=x>";
             // #, ? and % are percent-encoded in the href but shown as they are in the link text,
             // while ':' is kept.
             in.account.history.differenceFiles = {"/o/a#b?c%d:e_新規.csv"};
         },
         {"<title>&quot;&gt;&lt;script&gt;x&lt;/script&gt;.csv のレポート</title>", "<tr><th>&lt;img src=x&gt;</th>",
          "<a href=\"./a%23b%3Fc%25d:e_新規.csv\">a#b?c%d:e_新規.csv</a>"},
         {"<img", "src=x>"},
         5},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh input so one case's change never carries into the next.
        ReportInput input = RichInput();
        c.change(input);
        const std::string page = ReportPageHtml(input);
        // rfind from position 0 only matches at the start, so this checks what the page begins
        // with.
        EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">", 0), 0u) << c.name;
        EXPECT_EQ(Occurrences(page, "<style"), 1u) << c.name;
        // Nothing run, nothing fetched: no script, no address elsewhere, no loaded resource.
        for (const char* never : {"<script", "http:", "https:", "//", "url(", "@import", "@font-face", "<link"})
            EXPECT_EQ(page.find(never), std::string::npos) << c.name << ": " << never;
        for (const std::string& piece : c.present)
            EXPECT_NE(page.find(piece), std::string::npos) << c.name << ": " << piece;
        for (const std::string& piece : c.absent)
            EXPECT_EQ(page.find(piece), std::string::npos) << c.name << ": " << piece;
        EXPECT_EQ(Occurrences(page, "<circle"), c.circles) << c.name;
    }
}

} // namespace
} // namespace lumio
