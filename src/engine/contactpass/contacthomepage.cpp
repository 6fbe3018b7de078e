#include "engine/contactpass/contacthomepage.h"

#include "engine/contacts/siteurl.h"
#include "engine/contacts/snslinks.h"
#include "engine/contacts/weburl.h"

namespace lumio {

using namespace contacts;

namespace {

ContactRow WithState(ContactState state)
{
    ContactRow row;
    row.state = state;
    return row;
}

// Where the authority of `text` begins (after "//" or the escaped "\/\/"), or npos.
std::size_t AuthorityStart(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return colon;
    for (const std::string_view slashes : {std::string_view("//"), std::string_view("\\/\\/")}) {
        if (text.substr(colon + 1, slashes.size()) == slashes)
            return colon + 1 + slashes.size();
    }
    return std::string_view::npos;
}

} // namespace

std::string HomePageWithoutUserInfo(std::string_view homePage)
{
    const std::size_t start = AuthorityStart(homePage);
    if (start == std::string_view::npos)
        return std::string(homePage);
    std::size_t end = homePage.find_first_of("/\\?#", start);
    if (end == std::string_view::npos)
        end = homePage.size();
    const std::size_t at = homePage.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos)
        return std::string(homePage);
    std::string cell(homePage.substr(0, start));
    cell += homePage.substr(start + at + 1);
    return cell;
}

std::string SiteUrlOfHomePage(std::string_view homePage)
{
    const std::size_t first = homePage.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    homePage = homePage.substr(first, homePage.find_last_not_of(" \t\r\n") - first + 1);
    std::string url;
    url.reserve(homePage.size());
    for (std::size_t k = 0; k < homePage.size(); ++k) {
        if (homePage[k] == '\\' && k + 1 < homePage.size() && homePage[k + 1] == '/')
            continue;
        url += homePage[k];
    }
    return HomePageWithoutUserInfo(url);
}

std::optional<ContactRow> SiteNotVisited(const std::string& homePage, bool allowPrivateSites)
{
    const std::optional<UrlParts> url = ParseHttpUrl(homePage);
    if (!url)
        return WithState(ContactState::NoSite);
    if (IsPortalOrSnsSite(homePage)) {
        ContactRow row = WithState(ContactState::NoSite);
        if (std::optional<std::string> profile = SnsProfileUrl(homePage))
            row.sns.push_back(std::move(*profile));
        return row;
    }
    if (!CheckSiteUrl(homePage, allowPrivateSites).allowed)
        return WithState(ContactState::AddressRefused);
    return std::nullopt;
}

} // namespace lumio
