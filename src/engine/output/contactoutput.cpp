#include "contactoutput.h"

#include "common/atomicfile.h"
#include "common/codepage.h"
#include "common/scratchfiles.h"
#include "csvwriter.h"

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
        fields[i] = UTF8ToAnsi(names[i]);
    return FormatCsvFields(fields);
}

std::string FormatContactRow(const ContactRow& row)
{
    const std::array<std::string, 8> fields = {
        UTF8ToAnsi(row.name),
        UTF8ToAnsi(row.pageUrl),
        UTF8ToAnsi(row.homePage),
        UTF8ToAnsi(row.inquiryForm),
        UTF8ToAnsi(Joined(row.emails)),
        UTF8ToAnsi(Joined(row.sns)),
        UTF8ToAnsi(row.refusal ? "あり" : ""),
        UTF8ToAnsi(ContactStateText(row.state)),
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

std::string ContactOutputPath(const std::string& inputPath)
{
    const std::size_t slash = inputPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t nameEnd = inputPath.size();
    if (nameEnd - nameStart >= 4) {
        std::string extension = inputPath.substr(nameEnd - 4);
        for (char& c : extension)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (extension == ".csv")
            nameEnd -= 4;
    }
    return inputPath.substr(0, nameEnd) + "_連絡先.csv";
}

} // namespace lumio
