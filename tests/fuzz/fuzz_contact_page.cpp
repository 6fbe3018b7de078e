// The page readers of the contact pass on any bytes as a page body, with and without a
// Content-Type: the visible text is valid UTF-8 with blanks collapsed, every contact-page
// candidate is an http(s) address on the page's own site other than the page, and a
// Google Forms link is on Google Forms. The refusal reader takes any text, and folding its
// width twice changes nothing after the first time, so what it reads is the folded text.
#include "common/widthfold.h"
#include "engine/contacts/contactlinks.h"
#include "engine/contacts/htmlpage.h"
#include "engine/contacts/inquiryform.h"
#include "engine/contacts/salesrefusal.h"
#include "engine/contacts/utf8text.h"
#include "engine/contacts/weburl.h"
#include "fuzzcheck.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace lumio::contacts;

constexpr std::string_view kPageUrl = "https://www.matsukaze.example.jp/shop/index.html";

std::string_view SiteHost(std::string_view host)
{
    return host.starts_with("www.") ? host.substr(4) : host;
}

void CheckPage(std::string_view body, std::string_view contentType)
{
    const PageContent page = ReadPage(body, contentType, kPageUrl);
    FUZZ_CHECK(page.url == kPageUrl);
    FUZZ_CHECK(IsValidUtf8(page.visibleText));
    FUZZ_CHECK(page.visibleText.find("  ") == std::string::npos);
    FUZZ_CHECK(page.visibleText.empty() || (page.visibleText.front() != ' ' && page.visibleText.back() != ' '));
    FUZZ_CHECK(page.links.size() <= 5000 && page.forms.size() <= 200);
    for (const PageLink& link : page.links) {
        FUZZ_CHECK(IsValidUtf8(link.text) && link.text.find("  ") == std::string::npos);
        FUZZ_CHECK(link.url.empty() || ParseHttpUrl(link.url).has_value());
    }

    const std::optional<UrlParts> pageParts = ParseHttpUrl(kPageUrl);
    FUZZ_CHECK(pageParts.has_value());
    for (const std::string& candidate : ContactPageCandidates(page)) {
        const std::optional<UrlParts> parts = ParseHttpUrl(candidate);
        FUZZ_CHECK(parts.has_value());
        FUZZ_CHECK(SiteHost(parts->host) == SiteHost(pageParts->host));
        FUZZ_CHECK(candidate.find('#') == std::string::npos);
        FUZZ_CHECK(!candidate.starts_with("tel:") && !candidate.starts_with("mailto:"));
        FUZZ_CHECK(parts->path != pageParts->path || parts->query != pageParts->query);
    }

    if (const std::optional<std::string> form = GoogleFormsLink(page)) {
        const std::optional<UrlParts> parts = ParseHttpUrl(*form);
        FUZZ_CHECK(parts.has_value());
        FUZZ_CHECK((parts->host == "docs.google.com" && parts->path.starts_with("/forms/"))
                   || parts->host == "forms.gle");
    }

    const std::string folded = lumio::FoldWidth(page.visibleText);
    FUZZ_CHECK(IsValidUtf8(folded));
    FUZZ_CHECK(lumio::FoldWidth(folded) == folded);
    FUZZ_CHECK(HasSalesRefusal(page.visibleText) == HasSalesRefusal(folded));

    bool anyInquiry = false;
    for (const PageForm& form : page.forms) {
        FUZZ_CHECK(form.fields.size() <= 500);
        anyInquiry = IsInquiryForm(form) || anyInquiry;
    }
    FUZZ_CHECK(InquiryFormPage(page).has_value() == anyInquiry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::array<std::string_view, 4> kContentTypes{
        "text/html; charset=UTF-8", "text/html; charset=Shift_JIS", "text/html; charset=EUC-JP",
        "text/html; charset=ISO-2022-JP"};
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    CheckPage(body, "");
    CheckPage(body, kContentTypes[size % kContentTypes.size()]);
    // The raw bytes too: the reader never assumes valid UTF-8, and folding keeps what it cannot read.
    const std::string folded = lumio::FoldWidth(body);
    FUZZ_CHECK(lumio::FoldWidth(folded) == folded);
    FUZZ_CHECK(HasSalesRefusal(body) == HasSalesRefusal(folded));
    return 0;
}
