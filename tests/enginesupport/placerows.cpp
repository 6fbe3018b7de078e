#include "placerows.h"

#include "common/codepage.h"

namespace lumio::test {

PlaceRow PlaceRowOf(const std::string& name, const std::string& address, const std::string& tel)
{
    PlaceRow row;
    row[kColName] = Utf8ToCp932(name);
    row[kColAddress] = Utf8ToCp932(address);
    row[kColTel] = Utf8ToCp932(tel);
    return row;
}

std::vector<std::string> PageIds(const CsvFile& file)
{
    std::vector<std::string> ids;
    for (const CsvRecord& row : file.rows)
        ids.push_back(row[kColPageUrl].substr(row[kColPageUrl].find("gid=") + 4));
    return ids;
}

} // namespace lumio::test
