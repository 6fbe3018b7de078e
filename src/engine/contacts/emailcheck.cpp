// Which addresses the e-mail reader keeps: the address syntax and, in one place, the lists of
// addresses that are never a shop's own (file names, placeholders, service senders).
#include "engine/contacts/emailfinder.h"

#include <array>

namespace lumio::contacts {
namespace {

// "logo@2x.png" is a file name written like an address: its top label is a file extension.
constexpr std::array<std::string_view, 10> kFileExtensions{"png", "jpg", "jpeg", "gif", "webp",
                                                           "svg", "bmp", "ico",  "css", "js"};

// A domain with one of these labels is a placeholder in a template or a form's hint:
// "info@example.com", "mail@test.co.jp", "xxx@xxx.jp", "dummy@dummy.ne.jp".
constexpr std::array<std::string_view, 7> kPlaceholderLabels{"example", "test",    "sample",   "xxx",
                                                             "dummy",   "invalid", "localhost"};

// Senders of error-report and site-builder services that their scripts and templates leave
// in a page. The domain and every subdomain of it count; some domains only for no-reply
// local parts, since a shop may use a mailbox of that service.
struct ServiceSender {
    std::string_view domain;
    bool noReplyOnly;
};
constexpr std::array<ServiceSender, 8> kServiceSenders{{
    {"sentry.io", false},    // error reports ("…@o123.ingest.sentry.io")
    {"wixpress.com", false}, // site builder's own ("…@sentry-next.wixpress.com")
    {"wix.com", true},       // site builder's notifications ("no-reply@wix.com")
    {"jimdo.com", false},    // site builder's own
    {"jimdofree.com", false},
    {"jimdosite.com", false},
    {"wordpress.com", false}, // blog service's notifications ("donotreply@wordpress.com")
    {"bugsnag.com", false},   // error reports
}};
constexpr std::array<std::string_view, 5> kNoReplyLocalParts{"noreply", "no-reply", "donotreply", "do-not-reply",
                                                             "mailer-daemon"};

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAtext(char c)
{
    return IsAlpha(c) || IsDigit(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

bool IsDotAtom(std::string_view local)
{
    if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.')
        return false;
    for (std::size_t i = 0; i < local.size(); ++i) {
        if (local[i] == '.') {
            if (local[i + 1] == '.')
                return false;
        } else if (!IsAtext(local[i])) {
            return false;
        }
    }
    return true;
}

// Labels of [a-z0-9-] (already lower case) not starting or ending with '-'; at least two;
// the top one alphabetic of two letters or more.
bool IsMailDomain(std::string_view domain, std::string_view& topLabel)
{
    if (domain.empty() || domain.size() > 253)
        return false;
    std::size_t labels = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = domain.find('.', start);
        const std::string_view label = domain.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label) {
            if (!((c >= 'a' && c <= 'z') || IsDigit(c) || c == '-'))
                return false;
        }
        ++labels;
        if (dot == std::string_view::npos) {
            topLabel = label;
            break;
        }
        start = dot + 1;
    }
    if (labels < 2 || topLabel.size() < 2)
        return false;
    for (const char c : topLabel) {
        if (!IsAlpha(c))
            return false;
    }
    return true;
}

bool HasLabel(std::string_view domain, std::string_view wanted)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = domain.find('.', start);
        if (domain.substr(start, dot == std::string_view::npos ? dot : dot - start) == wanted)
            return true;
        if (dot == std::string_view::npos)
            return false;
        start = dot + 1;
    }
}

bool IsOnDomain(std::string_view domain, std::string_view base)
{
    return domain == base
        || (domain.size() > base.size() && domain.ends_with(base) && domain[domain.size() - base.size() - 1] == '.');
}

bool IsNoReply(std::string_view local)
{
    std::string lower;
    for (const char c : local)
        lower += Lower(c);
    for (const std::string_view name : kNoReplyLocalParts) {
        if (lower.starts_with(name))
            return true;
    }
    return false;
}

bool IsDropped(std::string_view local, std::string_view domain, std::string_view topLabel)
{
    for (const std::string_view extension : kFileExtensions) {
        if (topLabel == extension)
            return true;
    }
    for (const std::string_view label : kPlaceholderLabels) {
        if (HasLabel(domain, label))
            return true;
    }
    for (const ServiceSender& sender : kServiceSenders) {
        if (IsOnDomain(domain, sender.domain) && (!sender.noReplyOnly || IsNoReply(local)))
            return true;
    }
    return false;
}

} // namespace

bool IsUsableEmail(std::string_view address)
{
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos)
        return false;
    const std::string_view local = address.substr(0, at);
    std::string domain;
    for (const char c : address.substr(at + 1))
        domain += Lower(c);
    std::string_view topLabel;
    return IsDotAtom(local) && IsMailDomain(domain, topLabel) && !IsDropped(local, domain, topLabel);
}

} // namespace lumio::contacts
