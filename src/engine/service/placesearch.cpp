/*
 * Builds the search and home page URLs and reads their replies by cutting a reply line into comma
 * tokens and matching trimmed tokens against key names. ParseSearchReply first counts the "gid"
 * tokens, then walks the tokens filling one PlaceRow per record. A "gid" opens a record and resets
 * the row, the keys after it fill columns, and "paypayFlag" closes the record and stores it.
 * EncodePlaceId percent-encodes a gid for the place URLs.
 */
#include "engine/service/placesearch.h"

#include "common/textops.h"
#include "engine/service/valuecut.h"

namespace lumio {

namespace {

constexpr std::string_view kColonQuote = ":\"";
constexpr std::string_view kQuote = "\"";
constexpr std::string_view kColon = ":";
constexpr std::string_view kCloseBrace = "}";
constexpr std::string_view kCloseBracket = "]";
// The code page 932 bytes stay in the pieces they are written in.
// clang-format off
constexpr std::string_view kIdeographicComma = "\x81" "A"; // 、
// clang-format on
constexpr std::string_view kPayPayAccepted = "\x89\xC2"; // 可

// The genre's sub-category names lie within this many tokens after its "name" key.
constexpr std::size_t kSubCategoryScanLast = 14;

// Collects the values of "name" keys found from k+3 up to k+14 and joins them with the ideographic
// comma; a "description" token ends the scan. With k = 20, tokens 23 to 34 are looked at.
std::string SubCategories(const TokenList& tokens, std::size_t k)
{
    const std::size_t count = tokens.size();
    std::string joined;
    for (std::size_t b = 3; b <= kSubCategoryScanLast; ++b) {
        // "description" is tested before the bound, so it still ends the scan when it is the last
        // token.
        if (k + b < count && TrimText(tokens[k + b]) == "description")
            break;
        // A "name" needs a following token for its value, so the scan stops one token before the
        // end.
        if (k + b + 1 >= count)
            break;
        if (TrimText(tokens[k + b]) == "name") {
            const std::string value = CutValue(tokens[k + b + 1], {kColon, kQuote, kCloseBrace, kCloseBracket});
            if (!value.empty()) {
                if (!joined.empty())
                    joined += kIdeographicComma;
                joined += value;
            }
        }
    }
    return TrimText(joined);
}

void ReadCoordinates(const TokenList& tokens, std::size_t k, PlaceRow& row)
{
    // The longitude is in token k+1 from "lon" onward, and the latitude is in token k+3; the
    // caller ensures k+3 exists.
    const std::string lonValue = TrimText(tokens[k + 1]);
    const std::size_t p = TextPos(lonValue, "lon");
    if (p > 0) {
        const std::string fromLon =
            SubText(lonValue, static_cast<long long>(p), static_cast<long long>(lonValue.size()));
        row[kColLongitude] = CutValue(fromLon, {kColon, kQuote, kCloseBrace, "lon"});
    }
    row[kColLatitude] = CutValue(tokens[k + 3], {kColon, kQuote, kCloseBrace});
}

} // namespace

std::string SearchUrl(std::string_view webOrigin, std::string_view searchParams, std::string_view yyyymmdd,
                      std::string_view eappid)
{
    std::string url(webOrigin);
    url += "/proxy/search?";
    url += searchParams;
    url += "&mode=default&research=1&results=40&currentdate=";
    url += yyyymmdd;
    url += "&device=pc&isArea=0&eappid=";
    url += eappid;
    return url;
}

std::string HomePageUrl(std::string_view webOrigin)
{
    std::string url(webOrigin);
    url += '/';
    return url;
}

std::string ParseEappid(std::string_view homePageLine)
{
    const TokenList tokens = SplitTokens(homePageLine);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (TrimText(tokens[i]) != "eappid")
            continue;
        if (i + 1 >= tokens.size())
            return {};
        std::string value = RemoveMarkers(TrimText(tokens[i + 1]), {kColonQuote, kQuote});
        // A "~" in the value is written as %7E; ReplaceAllNoCase does the replacing.
        value = ReplaceAllNoCase(value, "~", "%7E");
        return TrimText(value);
    }
    return {};
}

SearchReply ParseSearchReply(std::string_view replyLine, const std::function<bool()>& stopRequested)
{
    SearchReply reply;
    const TokenList tokens = SplitTokens(replyLine);
    const std::size_t count = tokens.size();
    // The first pass only counts gids and polls the stop callback for each token.
    for (const std::string& token : tokens) {
        if (TrimText(token) == "gid")
            ++reply.gidCount;
        // A stop ends the count here; the search shows what it counted and returns.
        if (stopRequested && stopRequested())
            return reply;
    }
    // A reply without any gid gives no records.
    if (reply.gidCount == 0)
        return reply;

    PlaceRow row;
    std::string currentGid;
    bool recordOpen = false;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string t = TrimText(tokens[k]);
        if (t == "gid") {
            row = PlaceRow{};
            recordOpen = true;
            // The gid's value is in the next token.
            if (k + 1 < count)
                currentGid = CutValue(tokens[k + 1], {kColonQuote, kQuote, kCloseBrace});
        } else if (t == "name") {
            // A "name" is the genre only when "subs" follows its value at k+2; then k+3 must exist
            // for SubCategories.
            if (k + 3 < count && TrimText(tokens[k + 2]) == "subs") {
                row[kColCategory1] = CutValue(tokens[k + 1], {kColon, kQuote, kCloseBrace});
                row[kColCategory2] = SubCategories(tokens, k);
            }
        } else if (t == "guideInformations" || t == "coordinates") {
            // ReadCoordinates reads up to token k+3.
            if (k + 3 < count)
                ReadCoordinates(tokens, k, row);
        } else if (t == "star") {
            if (k + 1 < count)
                row[kColRating] = CutValue(tokens[k + 1], {kColon, kQuote});
        } else if (t == "review") {
            if (k + 1 < count)
                row[kColReviews] = CutValue(tokens[k + 1], {kColon, kQuote});
        } else if (t == "tel") {
            if (k + 1 < count)
                row[kColTel] = CutValue(tokens[k + 1], {kColon, kQuote, "null"});
        } else if (t == "paypayFlag") {
            // Only a record that a "gid" key opened is a place; one whose key was glued
            // to "{" is passed over whole.
            if (recordOpen) {
                // PayPay is marked only when the next token contains "true"; otherwise the column
                // stays empty from the reset at "gid".
                if (k + 1 < count && TextPos(TrimText(tokens[k + 1]), "true") > 0)
                    row[kColPayPay] = kPayPayAccepted;
                reply.records.push_back({currentGid, row});
                recordOpen = false;
            }
        }
        // Stops once there are as many records as counted gids, so the records never outnumber
        // them.
        if (static_cast<int>(reply.records.size()) >= reply.gidCount)
            break;
    }
    return reply;
}

std::string EncodePlaceId(std::string_view gid)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(gid.size());
    for (char c : gid) {
        const auto byte = static_cast<unsigned char>(c);
        // Letters, digits and "-._~" pass unchanged. Every other byte, including each byte of a
        // multibyte character, becomes "%" and two uppercase hex digits: a blank gives "%20".
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
                             || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_'
                             || byte == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

} // namespace lumio
