// The robots.txt path check: percent-encoding normalised octets and the longest matching rule.
#include "engine/contacts/asciitext.h"
#include "engine/contacts/robotsrules.h"

namespace lumio::contacts {
namespace {

// The characters whose %XX form is decoded back to the character itself, so that "%7E" and "~"
// compare equal.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// Writes the byte as '%' and two upper-case hex digits; a stray '%' becomes "%25".
void AppendEncoded(std::string& out, unsigned char c)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

} // namespace

// Examples: "%7e" becomes "~", "%2f" becomes "%2F", "a b" becomes "a%20b" and "%zz" becomes
// "%25zz". Applying it twice gives the same result as applying it once.
std::string NormaliseRobotsPath(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (c == '%') {
            // The low digit is read only when the high one parsed, and that already needs two
            // characters after the '%'.
            const int high = i + 2 < path.size() ? HexDigitValue(path[i + 1]) : -1;
            const int low = high >= 0 ? HexDigitValue(path[i + 2]) : -1;
            if (low < 0) {
                AppendEncoded(out, c);
                continue;
            }
            const auto decoded = static_cast<unsigned char>(high * 16 + low);
            if (IsUnreserved(decoded))
                out += static_cast<char>(decoded);
            else
                AppendEncoded(out, decoded);
            // Skips the two hex digits just consumed.
            i += 2;
        } else if (c <= 0x20 || c >= 0x7F) {
            AppendEncoded(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Only '*' is special inside a pattern, so placing each piece between stars at its first
// place is enough: work stays within pattern length times path length.
bool RobotsPatternMatches(std::string_view pattern, std::string_view path)
{
    // A final '$' means the path must end where the pattern ends.
    const bool anchored = !pattern.empty() && pattern.back() == '$';
    if (anchored)
        pattern.remove_suffix(1);
    std::size_t star = pattern.find('*');
    const std::string_view head = pattern.substr(0, star);
    if (path.substr(0, head.size()) != head)
        return false;
    if (star == std::string_view::npos)
        return !anchored || path.size() == head.size();
    std::size_t pos = head.size();
    for (;;) {
        const std::size_t next = pattern.find('*', star + 1);
        const std::string_view piece =
            pattern.substr(star + 1, next == std::string_view::npos ? next : next - star - 1);
        if (next == std::string_view::npos) {
            // The size check keeps the final piece from overlapping text already used by earlier
            // pieces. For example, "/a*b$" against "/axxb": the head "/a" leaves pos 2, and the
            // suffix "b" fits after it.
            if (anchored)
                return path.size() >= pos + piece.size() && path.substr(path.size() - piece.size()) == piece;
            return path.find(piece, pos) != std::string_view::npos;
        }
        const std::size_t found = path.find(piece, pos);
        if (found == std::string_view::npos)
            return false;
        pos = found + piece.size();
        star = next;
    }
}

bool RobotsRules::Allows(std::string_view pathAndQuery) const
{
    // An empty path is taken as "/".
    std::string path = NormaliseRobotsPath(pathAndQuery.empty() ? std::string_view("/") : pathAndQuery);
    // robots.txt itself is allowed whatever its query.
    if (path.substr(0, path.find('?')) == "/robots.txt")
        return true;
    // With no matching rule, the path is allowed.
    std::size_t bestLength = 0;
    bool matched = false;
    bool allowed = true;
    for (const RobotsRule& rule : rules_) {
        if (!RobotsPatternMatches(rule.pattern, path))
            continue;
        const std::size_t length = rule.pattern.size();
        // The longest normalised pattern wins, and on equal length allow wins. For example, with
        // disallow "/shop" (5) and allow "/shop/contact" (13), "/shop/contact?x=1" is allowed.
        if (!matched || length > bestLength || (length == bestLength && rule.allow)) {
            matched = true;
            bestLength = length;
            allowed = rule.allow;
        }
    }
    return allowed;
}

} // namespace lumio::contacts
