// What changed since the previous complete run of the same selection: the numbers and the
// first rows of each difference, each linked to its difference file beside the page.
#include "common/codepage.h"
#include "engine/history/changedescription.h"
#include "engine/output/unconvertible.h"
#include "engine/report/reportpage_p.h"

#include <algorithm>

namespace lumio::report {
namespace {

// The file name (no folder) of the difference file ending in `suffix`; empty when none was written.
std::string DifferenceFileName(const HistoryAccount& history, std::string_view suffix)
{
    // The first file whose name ends in the suffix wins. If a path has no '/', find_last_of gives
    // npos, npos + 1 wraps to 0, and the whole string is the name.
    for (const std::string& file : history.differenceFiles) {
        const std::string name = file.substr(file.find_last_of('/') + 1);
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return name;
    }
    return {};
}

// "./" keeps a name like "x:y.csv" from reading as a scheme; % # ? would end the path.
void AppendHref(std::string& page, const std::string& name)
{
    // Only %, # and ? are percent-encoded, so "a#b.csv" becomes "./a%23b.csv". Other bytes,
    // including UTF-8, are kept, and the whole href is then HTML-escaped for the attribute.
    std::string href = "./";
    for (const char c : name) {
        if (c == '%' || c == '#' || c == '?') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            href += '%';
            href += kHex[static_cast<unsigned char>(c) >> 4];
            href += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            href += c;
        }
    }
    AppendEscaped(page, href);
}

void AppendHeading(std::string& page, std::string_view label, int count, const std::string& file)
{
    page += "<h3>";
    page += label;
    // A negative count (changes not compared) leaves out the number. An empty file name leaves out
    // the link.
    page += count < 0 ? std::string() : " " + std::to_string(count) + " 件";
    if (!file.empty()) {
        page += " — <a href=\"";
        AppendHref(page, file);
        page += "\">";
        AppendEscaped(page, file);
        page += "</a>";
    }
    page += "</h3>\n";
}

using SampleRow = std::vector<std::string>; // cells in UTF-8

// The name, address and telephone number of a row, then `extra` when there is one.
SampleRow Cells(const PlaceRow& row, const std::string* extra = nullptr)
{
    // The three cells are converted from the file's code page to UTF-8. `extra` is appended as
    // given, with no conversion.
    SampleRow cells = {ToUTF8(row[kColName]), ToUTF8(row[kColAddress]), ToUTF8(row[kColTel])};
    if (extra)
        cells.push_back(*extra);
    return cells;
}

// The first rows of one difference; `extraColumn` names a difference's own last column.
void AppendSample(std::string& page, const std::vector<SampleRow>& rows, int count, const char* extraColumn)
{
    // An empty sample reads "in the difference file" when the count is positive, and "none"
    // otherwise.
    if (rows.empty()) {
        page += count > 0 ? "<p>一覧は差分ファイルにあります。</p>\n" : "<p>ありません。</p>\n";
        return;
    }
    page += "<table class=\"sample\">\n<thead><tr>";
    for (const std::size_t column : {kColName, kColAddress, kColTel})
        page += "<th>" + ColumnNameUtf8(column) + "</th>";
    if (extraColumn)
        page += std::string("<th>") + extraColumn + "</th>";
    page += "</tr></thead>\n<tbody>\n";
    for (const SampleRow& row : rows) {
        page += "<tr>";
        for (const std::string& cell : row) {
            page += "<td>";
            AppendEscaped(page, cell);
            page += "</td>";
        }
        page += "</tr>\n";
    }
    page += "</tbody>\n</table>\n";
    // For example, a count of 30 with 10 rows shown adds "ほか 20 件".
    if (count > static_cast<int>(rows.size()))
        page += "<p class=\"note\">ほか " + std::to_string(count - static_cast<int>(rows.size()))
              + " 件は差分ファイルにあります。</p>\n";
}

template <typename Item, typename CellsOf>
std::vector<SampleRow> FirstRows(const std::vector<Item>& sample, CellsOf cellsOf)
{
    std::vector<SampleRow> rows;
    // At most kReportSampleRows items are taken, even if the sample holds more.
    for (std::size_t k = 0; k < std::min(sample.size(), kReportSampleRows); ++k)
        rows.push_back(cellsOf(sample[k]));
    return rows;
}

// Why there is nothing to compare with.
const char* NoComparison(const HistoryAccount& history)
{
    // The checks follow the same order as HistoryRows in the account table, so the reason given
    // here matches the rows shown there. The last case is a comparison that ran but found no
    // predecessor.
    if (history.file.empty())
        return "履歴を使わずに取得したため、前回の取得とは比べていません。";
    if (!history.used)
        return "履歴を使えなかったため、前回の取得とは比べていません。";
    if (!history.recorded)
        return "分割取得の一部のため、前回の取得とは比べていません（つなげるときに比べます）。";
    if (!history.compared)
        return "取得が最後まで終わっていないため、前回の取得とは比べていません。";
    return "同じ条件で前に完了した取得が履歴にないため、比べる相手がありません。";
}

} // namespace

void AppendHistory(std::string& page, const ReportInput& input)
{
    const HistoryAccount& history = input.account.history;
    page += "<section>\n<h2>前回の取得との差分</h2>\n";
    // An empty predecessor skips the numbers and all three samples. Only the reason is written.
    if (history.predecessor.empty()) {
        page += "<p>";
        page += NoComparison(history);
        page += "</p>\n</section>\n";
        return;
    }
    page += "<p>前回の取得（";
    AppendEscaped(page, history.predecessor);
    page += " に始まった取得）と比べて: 新規 <strong>" + std::to_string(history.newPlaces) + "</strong> 件、変更 ";
    page += history.changed < 0 ? std::string("（比べていません）")
                                : "<strong>" + std::to_string(history.changed) + "</strong> 件";
    page += "、未掲載 <strong>" + std::to_string(history.notListed) + "</strong> 件</p>\n";

    AppendHeading(page, "新規", history.newPlaces, DifferenceFileName(history, "_新規.csv"));
    AppendSample(page, FirstRows(input.addedSample, [](const PlaceRow& row) { return Cells(row); }), history.newPlaces,
                 nullptr);

    AppendHeading(page, "変更", history.changed, DifferenceFileName(history, "_変更.csv"));
    // A negative count shows the skip note, and changedSample is not shown at all.
    if (history.changed < 0)
        page += "<p>比べていません（新規のみでは既知の店舗を取得し直さないため）。</p>\n";
    else
        AppendSample(page,
                     FirstRows(input.changedSample,
                               [](const ChangedPlace& place) {
                                   // The change description is converted from the code page to
                                   // UTF-8 so that it matches the other cells.
                                   const std::string change = ToUTF8(ChangeDescription(place));
                                   return Cells(place.row, &change);
                               }),
                     history.changed, "変更内容");

    AppendHeading(page, "未掲載", history.notListed, DifferenceFileName(history, "_未掲載.csv"));
    AppendSample(page,
                 FirstRows(input.notListedSample,
                           [](const NotListedPlace& place) { return Cells(place.row, &place.lastSeenDate); }),
                 history.notListed, "最終確認日");
    page += "</section>\n";
}

} // namespace lumio::report
