// The refusal reader of the contact pass: whether a page asks not to be contacted for sales
// (「営業のお電話はご遠慮ください」).
#pragma once

#include <cstddef>
#include <string_view>

namespace lumio::contacts {

// How far apart (in characters between the end of one and the start of the other) a sales
// word and a refusal word may stand and still be read as one request.
inline constexpr std::size_t kSalesRefusalReach = 20;

// True when a sales word (営業, セールス, 勧誘, 売り込み, 広告, 宣伝, 業者, 営利目的…) stands
// within kSalesRefusalReach characters, in either order, of a refusal word (お断り, ご遠慮
// ください, お控えください, 受け付けておりません, 禁止…), with no sentence end (。！？)
// between them. The text's width is folded first (ｾｰﾙｽ is セールス, ＦＡＸ is FAX). 営業 that
// means opening hours or days (営業時間, 営業日, 営業中, 本日の営業, 営業案内…) is no sales
// word, 「ご遠慮なく」 and 「お気軽に」 no refusal, nor 禁止 of copying (無断転載禁止). The text
// is UTF-8; runs of white space count as one character.
bool HasSalesRefusal(std::string_view visibleText);

} // namespace lumio::contacts
