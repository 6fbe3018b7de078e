// Parsing a page with libxml2 and resolving what the walk gathered.
#include "engine/contacts/htmlpage.h"

#include "engine/contacts/htmlwalk.h"
#include "engine/contacts/pagecharset.h"
#include "engine/contacts/utf8text.h"
#include "engine/contacts/weburl.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <mutex>
#include <string>
#include <utility>

namespace lumio::contacts {
namespace {

// libxml2 stops reading a text node past 10 MB anyway; the decoded page is cut here so
// its size always fits the parser's int.
constexpr std::size_t kMaxParsedBytes = 32 * 1024 * 1024;
// No link a reader follows is this long; longer hrefs (data: addresses) are not resolved.
constexpr std::size_t kMaxResolvedHref = 8 * 1024;

constexpr int kParseOptions = HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_RECOVER
                            | HTML_PARSE_COMPACT | HTML_PARSE_IGNORE_ENC;

void InitParserOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

WalkedPage ParseAndWalk(const std::string& utf8)
{
    const std::string_view text = Utf8Prefix(utf8, kMaxParsedBytes);
    if (text.empty())
        return WalkPage(nullptr);
    // The text is UTF-8 already; IGNORE_ENC keeps the page's own <meta charset> from
    // switching the parser to another decoding.
    htmlDocPtr document = htmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", kParseOptions);
    WalkedPage walked = WalkPage(document);
    if (document)
        xmlFreeDoc(document);
    return walked;
}

} // namespace

PageContent ReadPage(std::string_view body, std::string_view contentTypeHeader, std::string_view pageUrl)
{
    InitParserOnce();
    WalkedPage walked = ParseAndWalk(PageTextToUtf8(body, contentTypeHeader));
    PageContent content = std::move(walked.content);
    content.url = std::string(pageUrl);

    std::string base = content.url;
    if (!walked.baseHref.empty()) {
        if (std::string resolved = ResolveUrl(pageUrl, walked.baseHref); !resolved.empty())
            base = std::move(resolved);
    }
    for (PageLink& link : content.links) {
        if (link.href.size() <= kMaxResolvedHref)
            link.url = ResolveUrl(base, link.href);
    }
    for (PageForm& form : content.forms)
        form.action = form.action.empty() ? ResolveUrl(pageUrl, "") : ResolveUrl(base, form.action);
    return content;
}

} // namespace lumio::contacts
