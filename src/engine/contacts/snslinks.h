// The profile reader of the contact pass: links to the shop's own SNS profiles, and whether a
// home page is on an SNS or a blog/portal service instead of the shop's own site.
#pragma once

#include "engine/contacts/pagecontent.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumio::contacts {

// The most profiles SnsProfiles keeps.
inline constexpr std::size_t kMaxSnsProfiles = 10;

// Whether the host (lower case, no port) is one of the SNS hosts: instagram.com, facebook.com,
// x.com, twitter.com, line.me, youtube.com, tiktok.com, or its www., m. or mobile. form.
bool IsProfileHost(std::string_view host);

// The URL as given when it is an http(s) link to a profile on an SNS host: not the bare host,
// not a share, post-intent or plugin link, not one of the service's own pages (login, help…).
std::optional<std::string> SnsProfileUrl(std::string_view absoluteUrl);

// The profile links of the pages (their absolute URLs), in page and link order, each profile
// once, at most kMaxSnsProfiles. Null pages are skipped.
std::vector<std::string> SnsProfiles(const std::vector<const PageContent*>& pages);

// Whether a home page lies on an SNS host or a blog/portal/gourmet-guide service rather than
// on the shop's own site; the pass does not visit such a page. The URL may lack its scheme.
bool IsPortalOrSnsSite(std::string_view homePageUrl);

} // namespace lumio::contacts
