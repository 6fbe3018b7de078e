// The output of the contact pass: one row per shop with what its own site says about
// contacting it, as a CSV file in code page 932 beside the input.
#pragma once

#include "engine/model/besidenames.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumio {

// How the visit of a shop's site ended.
enum class ContactState {
    NoSite,           // サイトなし: the input has no ホームページ
    AddressRefused,   // 対象外のアドレス: the site's address may not be visited
    RobotsDenied,     // robots.txtで不可
    NoAnswer,         // 応答なし
    Found,            // 取得済: an inquiry form or an e-mail address was found
    NoContact,        // 連絡先なし: the pages were read and held none of those
    CertificateError, // 証明書エラー: the site's certificate failed the check (tried again later)
};

// States a later pass tries again: 応答なし and 証明書エラー (the site may be mended).
inline bool IsTriedAgain(ContactState state)
{
    return state == ContactState::NoAnswer || state == ContactState::CertificateError;
}

// The text of the 状態 column (UTF-8).
std::string_view ContactStateText(ContactState state);

// One row of the output; every text UTF-8.
struct ContactRow {
    std::string name;     // 店舗名
    std::string pageUrl;  // ページURL
    std::string homePage; // ホームページ
    std::string inquiryForm;
    std::vector<std::string> emails;
    std::vector<std::string> sns;
    bool refusal = false; // the site refuses sales contacts: 「あり」
    ContactState state = ContactState::NoSite;

    friend bool operator==(const ContactRow&, const ContactRow&) = default;
};

// The header line (code page 932) without its line end.
std::string ContactCsvHeaderLine();

// One row as the file holds it (code page 932), without its line end. Several e-mail
// addresses or profiles share their cell, separated by a blank: neither holds blanks, and
// a blank reads well in a spreadsheet cell.
std::string FormatContactRow(const ContactRow& row);

// Writes the header and `rows`, each line ended by CR LF, to `path` whole: the file is
// either the old one or the new one, never half written. False with a Japanese `error`
// (UTF-8) when it could not be written.
bool WriteContactCsv(const std::string& path, const std::vector<ContactRow>& rows, std::string& error);

} // namespace lumio
