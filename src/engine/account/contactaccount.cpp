#include "engine/account/contactaccount.h"

#include "common/jsontext.h"
#include "engine/model/besidenames.h"

#include <cmath>
#include <sstream>

namespace lumio {

std::string ContactAccountText(const ContactAccount& account)
{
    std::ostringstream out;
    // Only a file on disk is named: a pass that did not end wrote none, and keeps its journal.
    if (account.complete)
        out << "連絡先の出力: " << account.output << '\n';
    else if (!account.output.empty())
        out << "連絡先の出力: 今回は書いていません"
            << (account.resumable ? "（途中経過の記録 " + ContactJournalPath(account.output) + "）" : std::string())
            << '\n';
    out << "店舗: " << account.shops << " 件（自社サイトあり " << account.sites << " 件、今回訪問 " << account.visited
        << " 件、履歴から " << account.reused << " 件）" << (account.resumed ? "（再開）" : "") << '\n'
        << "問い合わせフォーム: " << account.forms << " 件、メールアドレス: " << account.addresses
        << " 件、営業お断り: " << account.refusals << " 件\n"
        << "robots.txtで不可: " << account.robotsDenied << " 件、応答なし: " << account.noAnswer
        << " 件、対象外のアドレス: " << account.notAllowed << " 件\n";
    if (account.resumable && !account.complete)
        out << "同じファイルでもう一度連絡先の取得を始めると、続きから再開します。\n";
    return out.str();
}

std::string ContactAccountJson(const ContactAccount& account)
{
    std::ostringstream out;
    out << "{\"input\":" << JsonQuoted(account.input) << ",\"output\":" << JsonQuoted(account.output)
        << ",\"shops\":" << account.shops << ",\"sites\":" << account.sites << ",\"visited\":" << account.visited
        << ",\"forms\":" << account.forms << ",\"addresses\":" << account.addresses
        << ",\"refusals\":" << account.refusals << ",\"robots_denied\":" << account.robotsDenied
        << ",\"no_answer\":" << account.noAnswer << ",\"not_allowed\":" << account.notAllowed
        << ",\"reused\":" << account.reused << ",\"resumed\":" << (account.resumed ? "true" : "false")
        << ",\"complete\":" << (account.complete ? "true" : "false")
        << ",\"resumable\":" << (account.resumable ? "true" : "false")
        << ",\"elapsed_seconds\":" << std::round(account.elapsedSeconds * 1000) / 1000 << "}";
    return out.str();
}

} // namespace lumio
