// What changed in a place, old value beside new: 「電話番号: 03-3251-0417 → 03-3251-0499／定休日:
// 月曜日 → 火曜日」. The 変更内容 column of the changed places' file and of the report page.
#pragma once

#include "engine/history/placehistory.h"

#include <string>

namespace lumio {

// Each changed column of `place`, in header order, as "<name>: <before> → <now>", joined
// by "／"; code page 932 like the values. A value shows as a spreadsheet shows its cell
// (without the formula guard's apostrophe); an empty one as 「（空欄）」.
std::string ChangeDescription(const ChangedPlace& place);

} // namespace lumio
