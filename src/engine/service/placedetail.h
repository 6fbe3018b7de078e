// The place detail step: its URLs and the cutting of a detail page into row columns.
#pragma once

#include "engine/model/placerow.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

// placeOrigin + "/v3/place/" + EncodePlaceId(gid).
std::string PlaceDetailUrl(std::string_view placeOrigin, std::string_view gid);
// webOrigin + "/place?gid=" + EncodePlaceId(gid).
std::string PlacePageUrl(std::string_view webOrigin, std::string_view gid);

// The page text of a detail reply: every line trimmed, converted from UTF-8 to code
// page 932 and appended without a separator.
std::string DetailPageText(const std::vector<std::string>& utf8Lines);
// The same with "〓" for each character the conversion makes "?" (see unconvertible.h).
std::string DetailPageTextMarked(const std::vector<std::string>& utf8Lines);

// Scans the page text's comma tokens by their six-character keys and fills columns
// 0, 3, 5, 6, 8-14 and 16 of `row`; a later key overrides an earlier one.
// `stopRequested` (may be empty) is polled after each token and in each continuation;
// returns true when the scan ended because of it.
bool ApplyPlaceDetail(std::string_view pageText, PlaceRow& row, const std::function<bool()>& stopRequested = {});

} // namespace lumio
