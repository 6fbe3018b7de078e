/*
 * Fills columns of a place row from a detail page: the page is cut into comma tokens, and each
 * trimmed token is matched by its six-character key against kMarkers in order. Admits checks the
 * marker's extra condition, and Apply hands the token to the rule for that column. The "dataS" key
 * ends the scan. Several rules also read the tokens that follow, because the comma split cuts
 * apart values that contain commas. The stop callback is polled after each token and inside those
 * follow-on loops, and a stop ends the scan with true.
 */
#include "engine/service/placedetail.h"

#include "common/codepage.h"
#include "common/textops.h"
#include "engine/service/placesearch.h"
#include "engine/service/valuecut.h"

#include <limits>

namespace lumio {

namespace {

// Backslash and quote, the marker given to CutValue for values written as escaped strings.
constexpr std::string_view kEscapedQuote = "\\\"";
// The code page 932 bytes stay in the pieces they are written in.
// clang-format off
constexpr std::string_view kIdeographicComma = "\x81" "A";                  // 、
constexpr std::string_view kOfficialSite = "\x8C\xF6\x8E\xAE\x83T\x83" "C\x83g"; // 公式サイト
// clang-format on
constexpr long long kToEnd = std::numeric_limits<int>::max();

// Tokens after a key that a continuation may take.
constexpr std::size_t kContinuationLast = 14;
// The feature list reads up to 19 tokens after its key, five more than a continuation.
constexpr std::size_t kFeatureListLast = 19;

// End stops the whole scan; the other rules each fill one or more columns.
enum class Rule { Value, BusinessHours, Link, Budget, FeatureList, End };

// What a token must show besides its key for its rule to act.
enum class Condition {
    None,
    NoGidBackslash,       // the token does not contain "gid" and a backslash
    AfterClosingInfo,     // i >= 2 and token i-1 contains closingInfo
    AfterCatchCopy,       // i >= 2 and token i-1 contains catchCopy
    HasBusinessHoursText, // the token contains businessHoursText
    HasQuotedHolidayText, // the token contains "holidayText
    NotFirstTwo,          // i >= 2 (the label is token i-1)
};

// For Link and End the column is unused: a link's column comes from its label, and End fills
// nothing.
struct Marker {
    std::string_view key; // characters 2 to 7 of the trimmed token
    Rule rule;
    std::size_t column;
    Condition condition = Condition::None;
};

// In the order the keys are tested.
constexpr Marker kMarkers[] = {
    {"\"poi_n", Rule::Value, kColName},
    {"\"addre", Rule::Value, kColAddress, Condition::NoGidBackslash},
    {"\"neare", Rule::Value, kColAccess, Condition::AfterClosingInfo},
    {"\"descr", Rule::Value, kColIntro, Condition::AfterCatchCopy},
    {"\"busin", Rule::BusinessHours, kColHours, Condition::HasBusinessHoursText},
    {"\"holid", Rule::Value, kColHolidays, Condition::HasQuotedHolidayText},
    {"\"url\\\"", Rule::Link, 0, Condition::NotFirstTwo},
    {"\"lunch", Rule::Budget, kColLunchBudget},
    {"\"dinne", Rule::Budget, kColDinnerBudget},
    {"\"check", Rule::FeatureList, kColFeatures},
    {"\"dataS", Rule::End, 0},
};

bool Contains(std::string_view text, std::string_view pattern)
{
    return TextPos(text, pattern) > 0;
}

class DetailScan {
public:
    DetailScan(const TokenList& tokens, PlaceRow& row, const std::function<bool()>& stopRequested)
        : tokens_(tokens), row_(row), stopRequested_(stopRequested)
    {
    }

    // Returns true when a stop request ended the scan.
    bool Run()
    {
        // Tokens are tested one by one, and only the first marker whose key matches is tried.
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            const std::string token = TrimText(tokens_[i]);
            const std::string key = SubText(token, 2, 6);
            for (const Marker& marker : kMarkers) {
                if (key != marker.key)
                    continue;
                // End acts before any condition, so no token after "dataS" is read.
                if (marker.rule == Rule::End)
                    return false;
                // A key that matches but fails its condition is passed over, and no other marker
                // is tried for that token.
                if (Admits(marker, i, token))
                    Apply(marker, i, token);
                break;
            }
            // Polled after every token, whether or not it matched.
            if (Stopped())
                return true;
        }
        return false;
    }

private:
    // An empty callback never stops the scan.
    bool Stopped() const { return stopRequested_ && stopRequested_(); }

    bool Admits(const Marker& marker, std::size_t i, const std::string& token) const
    {
        switch (marker.condition) {
        case Condition::None:
            return true;
        case Condition::NoGidBackslash:
            return !Contains(token, "gid\\");
        case Condition::AfterClosingInfo:
            // Both conditions on the previous token need i >= 2, so tokens 0 and 1 are never read
            // as labels.
            return i >= 2 && Contains(tokens_[i - 1], "closingInfo");
        case Condition::AfterCatchCopy:
            return i >= 2 && Contains(tokens_[i - 1], "catchCopy");
        case Condition::HasBusinessHoursText:
            return Contains(token, "businessHoursText");
        case Condition::HasQuotedHolidayText:
            return Contains(token, "\"holidayText");
        case Condition::NotFirstTwo:
            return i >= 2;
        }
        return false;
    }

    void Apply(const Marker& marker, std::size_t i, const std::string& token)
    {
        switch (marker.rule) {
        case Rule::Value:
            ValueRule(token, marker.column);
            break;
        case Rule::BusinessHours:
            BusinessHoursRule(i, token);
            break;
        case Rule::Link:
            LinkRule(i, token);
            break;
        case Rule::Budget:
            BudgetRule(i, token, marker.column);
            break;
        case Rule::FeatureList:
            FeatureListRule(i, token);
            break;
        case Rule::End:
            break;
        }
    }

    void ValueRule(const std::string& token, std::size_t column)
    {
        std::string after;
        // Without a colon, the column keeps what it held.
        if (!TextAfterFirstColon(token, after))
            return;
        // A later token with the same key overwrites an earlier value.
        row_[column] = CutValue(after, {kEscapedQuote});
    }

    // Joins the pieces of a value that the comma split cut apart: up to 14 following
    // tokens, ending before a token that starts a new key and never taking the last token.
    void AppendContinuation(std::size_t i, std::string& collected, std::string_view separator) const
    {
        const std::size_t count = tokens_.size();
        for (std::size_t j = 1; j <= kContinuationLast && !Stopped(); ++j) {
            // This bound never takes the last token. With 10 tokens and i = 5, tokens 6, 7 and 8
            // are taken, and j = 4 stops because 10 >= 10.
            if (i + j + 1 >= count)
                break;
            const std::string next = TrimText(tokens_[i + j]);
            // A token that starts with a backslash begins a new escaped key, so the value ends
            // before it.
            if (!next.empty() && next.front() == '\\')
                break;
            const std::string piece = CutValue(next, {kEscapedQuote, "}", "]"});
            // Empty pieces are skipped so no separator is doubled.
            if (piece.empty())
                continue;
            if (!collected.empty())
                collected += separator;
            collected += piece;
        }
    }

    void BusinessHoursRule(std::size_t i, const std::string& token)
    {
        std::string collected;
        std::string after;
        if (TextAfterFirstColon(token, after))
            collected = CutValue(after, {kEscapedQuote});
        else
            collected = token;
        AppendContinuation(i, collected, kIdeographicComma);
        collected = ReplaceAllNoCase(collected, "\\u003cbr\\u003e", " ");
        collected = ReplaceAllNoCase(collected, "\\\\n", " ");
        // The column is always written, even when empty, which clears an earlier value.
        row_[kColHours] = TrimText(collected);
    }

    void LinkRule(std::size_t i, const std::string& token)
    {
        std::string link = token;
        std::string after;
        if (TextAfterFirstColon(token, after))
            link = CutValue(after, {kEscapedQuote, "}", "]"});
        // NotFirstTwo guarantees i >= 2, so the previous token exists and holds the link's label.
        const std::string label = TrimText(tokens_[i - 1]);
        // The labels are tested in this order, and a link whose label matches none of them is
        // dropped.
        if (Contains(label, kOfficialSite))
            row_[kColHomePage] = link;
        else if (Contains(label, "Instagram"))
            row_[kColInstagram] = link;
        else if (Contains(label, "Facebook"))
            row_[kColFacebook] = link;
    }

    void BudgetRule(std::size_t i, const std::string& token, std::size_t column)
    {
        std::string after;
        if (!TextAfterFirstColon(token, after))
            return;
        std::string collected = CutValue(after, {kEscapedQuote, "}", "]"});
        // Prices written with thousands separators come back together with their commas.
        AppendContinuation(i, collected, ",");
        // The text "null" is removed in any case, so a budget given as null leaves the column
        // empty.
        row_[column] = TrimText(ReplaceAllNoCase(collected, "null", ""));
    }

    static std::string LabelText(const std::string& text)
    {
        std::string after;
        if (!TextAfterFirstColon(text, after))
            return {};
        return CutValue(after, {kEscapedQuote});
    }

    void FeatureListRule(std::size_t i, const std::string& token)
    {
        std::string collected;
        const std::size_t labelPos = TextPos(token, "\"label");
        // When the key token carries a "label of its own, its text from "label onward gives the
        // first feature; kToEnd takes the rest of the token.
        if (labelPos > 0)
            collected = LabelText(SubText(token, static_cast<long long>(labelPos), kToEnd));
        const std::size_t count = tokens_.size();
        for (std::size_t j = 1; j <= kFeatureListLast && !Stopped(); ++j) {
            // Same bound as a continuation: the last token is never read.
            if (i + j + 1 >= count)
                break;
            const std::string next = TrimText(tokens_[i + j]);
            // A "hyg key ends the feature list.
            if (SubText(next, 2, 4) == "\"hyg")
                break;
            // Tokens without a "label are skipped and do not end the list.
            if (!Contains(next, "\"label"))
                continue;
            std::string text = next;
            std::string after;
            if (TextAfterFirstColon(next, after))
                text = CutValue(after, {kEscapedQuote});
            if (text.empty())
                continue;
            if (!collected.empty())
                collected += kIdeographicComma;
            collected += text;
        }
        // Written even when nothing was collected, so an earlier feature list is cleared.
        row_[kColFeatures] = TrimText(collected);
    }

    const TokenList& tokens_;
    PlaceRow& row_;
    const std::function<bool()>& stopRequested_;
};

} // namespace

std::string PlaceDetailUrl(std::string_view placeOrigin, std::string_view gid)
{
    std::string url(placeOrigin);
    url += "/v3/place/";
    url += EncodePlaceId(gid);
    return url;
}

std::string PlacePageUrl(std::string_view webOrigin, std::string_view gid)
{
    std::string url(webOrigin);
    url += "/place?gid=";
    url += EncodePlaceId(gid);
    return url;
}

std::string DetailPageText(const std::vector<std::string>& utf8Lines)
{
    std::string page;
    for (const std::string& line : utf8Lines)
        page += Utf8ToCp932(TrimText(line));
    return page;
}

std::string DetailPageTextMarked(const std::vector<std::string>& utf8Lines)
{
    std::string page;
    for (const std::string& line : utf8Lines)
        page += Utf8ToCp932Marked(TrimText(line));
    return page;
}

bool ApplyPlaceDetail(std::string_view pageText, PlaceRow& row, const std::function<bool()>& stopRequested)
{
    // An empty page leaves the row untouched and reports no stop.
    if (pageText.empty())
        return false;
    const TokenList tokens = SplitTokens(pageText);
    // DetailScan only holds references to the tokens, the row and the callback, which live until
    // this call returns.
    return DetailScan(tokens, row, stopRequested).Run();
}

} // namespace lumio
