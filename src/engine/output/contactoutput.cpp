#include "engine/output/contactoutput.h"

#include "common/atomicfile.h"
#include "common/codepage.h"
#include "common/scratchfiles.h"
#include "engine/output/csvwriter.h"

#include <sys/stat.h>

#include <array>
#include <optional>

namespace lumio {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty())
            text += ' ';
        text += item;
    }
    return text;
}

} // namespace

std::string_view ContactStateText(ContactState state)
{
    switch (state) {
    case ContactState::NoSite:
        return "サイトなし";
    case ContactState::AddressRefused:
        return "対象外のアドレス";
    case ContactState::RobotsDenied:
        return "robots.txtで不可";
    case ContactState::NoAnswer:
        return "応答なし";
    case ContactState::Found:
        return "取得済";
    case ContactState::NoContact:
        return "連絡先なし";
    case ContactState::CertificateError:
        return "証明書エラー";
    }
    return "";
}

std::string ContactCsvHeaderLine()
{
    const std::array<std::string, 8> names = {"店舗名",         "ページURL", "ホームページ", "問い合わせフォーム",
                                              "メールアドレス", "SNS",       "営業お断り",   "状態"};
    std::array<std::string, 8> fields;
    for (std::size_t i = 0; i < names.size(); ++i)
        fields[i] = Utf8ToCp932(names[i]);
    return FormatCsvFields(fields);
}

std::string FormatContactRow(const ContactRow& row)
{
    const std::array<std::string, 8> fields = {
        Utf8ToCp932(row.name),
        Utf8ToCp932(row.pageUrl),
        Utf8ToCp932(row.homePage),
        Utf8ToCp932(row.inquiryForm),
        Utf8ToCp932(Joined(row.emails)),
        Utf8ToCp932(Joined(row.sns)),
        Utf8ToCp932(row.refusal ? "あり" : ""),
        Utf8ToCp932(ContactStateText(row.state)),
    };
    return FormatCsvFields(fields);
}

bool WriteContactCsv(const std::string& path, const std::vector<ContactRow>& rows, std::string& error)
{
    std::string text = ContactCsvHeaderLine();
    text += kLineEnd;
    for (const ContactRow& row : rows)
        text.append(FormatContactRow(row)).append(kLineEnd);
    // A file written again keeps the owner and permissions the user gave it.
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (const int failure = ReplaceFileAtomically(path, text, exists ? std::optional(existing) : std::nullopt)) {
        error = "連絡先の CSV を書き込めません（" + ErrorText(failure) + "）: " + path;
        return false;
    }
    error.clear();
    return true;
}

} // namespace lumio
