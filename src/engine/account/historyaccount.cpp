#include "engine/account/historyaccount.h"

#include "common/jsontext.h"

#include <sstream>

namespace lumio {

std::string HistoryAccountText(const HistoryAccount& history)
{
    if (history.file.empty())
        return {};
    std::ostringstream out;
    if (!history.used) {
        out << "履歴: 使えませんでした（" << history.problem << "）。履歴なしで取得しました。\n";
        return out.str();
    }
    out << "履歴: " << history.file << '\n';
    if (!history.problem.empty())
        out << "履歴の記録を途中でやめました（" << history.problem << "）。\n";
    if (history.newOnly)
        out << "履歴にあるため飛ばした店舗: " << history.passedOverKnown << " 件（新規のみ）\n";
    if (!history.recorded) {
        out << "分割取得の一部のため、履歴には記録していません（つなげるときに記録します）。\n";
        return out.str();
    }
    if (!history.compared)
        return out.str();
    if (history.predecessor.empty()) {
        out << "新規: " << history.newPlaces << " 件。前回の同じ条件の完了した取得が履歴にないため、"
            << "差分ファイルは書いていません。\n";
        return out.str();
    }
    out << "前回の同じ条件の取得: " << history.predecessor << '\n' << "新規: " << history.newPlaces << " 件、変更: ";
    if (history.changed < 0)
        out << "比べていません（新規のみでは既知の店舗を取得し直さないため）";
    else
        out << history.changed << " 件";
    out << "、未掲載: " << history.notListed << " 件\n";
    for (const std::string& file : history.differenceFiles)
        out << "差分ファイル: " << file << '\n';
    return out.str();
}

std::string HistoryAccountJson(const HistoryAccount& history)
{
    std::ostringstream out;
    out << "{\"file\":" << (history.used ? JsonQuoted(history.file) : std::string("null"))
        << ",\"predecessor\":" << (history.predecessor.empty() ? std::string("null") : JsonQuoted(history.predecessor))
        << ",\"new\":" << history.newPlaces
        << ",\"changed\":" << (history.changed < 0 ? std::string("null") : std::to_string(history.changed))
        << ",\"not_listed\":" << history.notListed << ",\"passed_over_known\":" << history.passedOverKnown
        << ",\"problem\":" << (history.problem.empty() ? std::string("null") : JsonQuoted(history.problem))
        << ",\"difference_files\":[";
    for (std::size_t k = 0; k < history.differenceFiles.size(); ++k)
        out << (k ? "," : "") << JsonQuoted(history.differenceFiles[k]);
    out << "]}";
    return out.str();
}

} // namespace lumio
