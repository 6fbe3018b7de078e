// The place search: its URLs and the reading of its replies (code page 932 texts).
#pragma once

#include "engine/model/placerow.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

// origin + "/proxy/search?" + params + "&mode=default&research=1&results=40&currentdate="
// + yyyymmdd + "&device=pc&isArea=0&eappid=" + eappid.
std::string SearchUrl(std::string_view webOrigin, std::string_view searchParams, std::string_view yyyymmdd,
                      std::string_view eappid);

// origin + "/".
std::string HomePageUrl(std::string_view webOrigin);

// The id from the first line of the home page (already converted to code page 932):
// the value after the first "eappid" key token, quotes removed, "~" as "%7E". Empty when absent.
std::string ParseEappid(std::string_view homePageLine);

// One result of a search reply, in reply order.
struct SearchRecord {
    std::string gid; // may be empty: the place then counts but gets no detail step
    PlaceRow row;    // columns 1, 2, 7, 15, 17, 18, 19, 20 filled from the reply
};

struct SearchReply {
    int gidCount = 0;                  // iShopMax: the "gid" key tokens of the reply
    std::vector<SearchRecord> records; // the complete records, at most gidCount
};

// Reads the first line of a search reply (already converted to code page 932).
// A record runs from a "gid" key token to the next "paypayFlag" key token; a record not
// opened by a "gid" key (one glued to "{") is passed over whole.
// `stopRequested` (may be empty) is polled after each token of the count; a stop ends the
// count at that token and leaves no records, since the search then returns at once.
SearchReply ParseSearchReply(std::string_view replyLine, const std::function<bool()>& stopRequested = {});

// Percent-encodes every byte outside A-Z a-z 0-9 - . _ ~ so a place id cannot change
// the path or query of the URLs it goes into; ordinary ids come out unchanged.
std::string EncodePlaceId(std::string_view gid);

} // namespace lumio
