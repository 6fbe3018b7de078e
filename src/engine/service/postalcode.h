// The postal code of an address: the query prefix and the reading of the service's answer.
#pragma once

#include <string>
#include <string_view>

namespace lumio {

// The address's leading part before its first digit, after the chome table and the
// full-width mapping; empty (no request) for an address of 10 bytes or fewer, one that
// begins with a digit or one without a digit.
std::string PostalQueryPrefix(std::string_view address);

// postalOrigin + "/PostanWs.aspx?inputWords=" + FormEncode(ToUTF8(prefix)).
std::string PostalUrl(std::string_view postalOrigin, std::string_view prefix);

// "〒" + the content of the first <ZipCode> element of the answer's first line, as the
// service wrote it; empty when the line holds none.
std::string ParsePostalReply(std::string_view firstLine);

} // namespace lumio
