// The e-mail reader of the contact pass: addresses from mailto links, from the visible text
// (also written with ＠ or a bracketed "at") and from obfuscated data-cfemail values, checked
// and ranked for the shop's own site.
#pragma once

#include "engine/contacts/pagecontent.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumio::contacts {

// The most addresses RankEmails keeps.
inline constexpr std::size_t kMaxRankedEmails = 5;

// A well-formed address (dot-atom local part of at most 64 characters, a domain of at least
// two labels with an alphabetic top label) that is not a file name, a placeholder or the
// address of an error-report or site-builder service.
bool IsUsableEmail(std::string_view address);

// Every usable address of the page, each once, the domain in lower case: mailto links first,
// then data-cfemail values, then the visible text.
std::vector<std::string> EmailsInPage(const PageContent& page);

// Duplicates dropped; the site's own addresses first, then the rest, each group in byte
// order; at most kMaxRankedEmails.
std::vector<std::string> RankEmails(std::vector<std::string> found, std::string_view siteHost);

// The address a data-cfemail hex value hides (first byte the XOR key); empty when the value
// is not hex.
std::string DecodeCfEmail(std::string_view hex);

} // namespace lumio::contacts
