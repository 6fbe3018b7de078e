// The input of the contact pass: the shops of a harvest CSV (the program's own file, or one
// saved again by a spreadsheet), read by the names of its columns.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

// A file the pass cannot take; the message (Japanese, UTF-8) names the row or the column.
class ContactInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One shop of the input, the first row of its place.
struct ContactEntry {
    std::string name;     // 店舗名, UTF-8
    std::string pageUrl;  // ページURL, UTF-8
    std::string homePage; // ホームページ, UTF-8
    std::string placeId;  // PlaceIdOfPageUrl(pageUrl)
    // The row as a spreadsheet numbers it: the header is row 1, and a row whose fields hold
    // line ends is still one row.
    long long row = 0;
};

struct ContactInput {
    std::vector<ContactEntry> entries; // in the order of the file
    std::string checksum;              // InputChecksum of the file's bytes
};

// The bytes of a CSV file in code page 932, or in UTF-8 without a byte order mark (told by
// clean decoding: valid UTF-8 that is not all ASCII) (RFC 4180: fields quoted or not, CR LF, LF or
// CR line ends, the last one optional). The header gives the columns 店舗名, ホームページ
// and ページURL by name, in any order; other columns are ignored. A row whose fields are
// all empty is skipped; so are line ends after the last row. Rows with the place id of an
// earlier row are left out; rows without a ページURL have no place id and are all kept.
// Throws ContactInputError for a UTF-8 BOM, an empty file, a missing column or a
// malformed row; a file that is neither clean code page 932 nor UTF-8 and lacks a column is
// refused as being of another encoding.
ContactInput ParseContactInput(std::string_view bytes);

// ParseContactInput of the file at `path`; ContactInputError also when it cannot be read.
ContactInput ReadContactInput(const std::string& path);

// A checksum of the input's bytes (16 lower-case hex digits), which tells the journal of
// a pass whether it is continued on the same file.
std::string InputChecksum(std::string_view bytes);

} // namespace lumio
