// The refusal reader of the contact pass: whether a page asks not to be contacted for sales
// (「営業のお電話はご遠慮ください」).
#pragma once

#include <cstddef>
#include <string_view>

namespace lumio::contacts {

// How far apart (in characters between the end of one and the start of the other) a sales
// word and a refusal word may stand and still be read as one request.
inline constexpr std::size_t kSalesRefusalReach = 20;

// True when a sales word (営業電話, 営業メール, 営業目的, 営業のお電話, 営業のご連絡, セールス,
// 売り込み, 勧誘) stands within kSalesRefusalReach characters, in either order, of a refusal
// word (お断り, ご遠慮ください, ご遠慮願, 禁止, お控えください). 「ご遠慮なく」 is no refusal
// and 営業時間 no sales word. The text is UTF-8; runs of white space count as one character.
bool HasSalesRefusal(std::string_view visibleText);

} // namespace lumio::contacts
