// The postal code of an address from the town data, without asking the postal service.
#pragma once

#include "engine/towns/towndata.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumio {

// An address's leading part split into its names (UTF-8, as the address writes them).
struct AddressParts {
    std::string prefecture;   // one of the 47 names
    std::string municipality; // as the municipality list writes it (郡 and county left out)
    std::string town;         // the rest, possibly empty

    bool operator==(const AddressParts&) const = default;
};

// Splits `utf8` into a prefecture at its start, the longest of that prefecture's
// municipality names that follows (ヶ/ケ alike) — or, when none does, the one that follows
// a county (the text up to and including the first 郡) — and the rest. Nothing when
// there is no prefecture or no municipality.
std::optional<AddressParts> SplitAddressPrefix(const TownData& data, std::string_view utf8);

// The postal code of the address whose PostalQueryPrefix is `queryPrefix` (code page 932):
// "〒NNN-NNNN" in code page 932, as ParsePostalReply gives the service's answer, when the
// postal data holds exactly one code for that town and no other postal town of the
// municipality begins with it; std::nullopt otherwise, and the caller asks the service.
std::optional<std::string> LocalPostalCode(const TownData& data, std::string_view queryPrefix);

} // namespace lumio
