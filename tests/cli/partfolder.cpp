#include "partfolder.h"

#include "common/bytechecksum.h"
#include "engine/model/placerow.h"
#include "engine/output/csvwriter.h"

namespace lumio::test {

std::string CsvHeader()
{
    return std::string(CsvHeaderLine()) + "\r\n";
}

std::string CsvRow(const std::string& name, const std::string& pageUrl)
{
    PlaceRow row;
    row[kColName] = name;
    row[kColIntro] = "say \"hi\", then\r\nleave";
    row[kColPageUrl] = pageUrl;
    return FormatCsvRow(row) + "\r\n";
}

std::filesystem::path PartFolder::Part(const std::string& name, int number, int count, const std::string& bytes,
                                       const std::function<void(PartIdentity&)>& change) const
{
    const std::filesystem::path file = dir_ / name;
    WriteFileBytes(file, bytes);
    PartIdentity identity;
    identity.number = number;
    identity.count = count;
    identity.fingerprint = kPartsJob;
    identity.complete = true;
    identity.csvBytes = bytes.size();
    ByteChecksum checksum;
    checksum.Add(bytes);
    identity.csvChecksum = checksum.Value();
    if (change)
        change(identity);
    if (!WritePartIdentity(file, identity))
        throw std::runtime_error("cannot write the identity of " + file.string());
    return file;
}

namespace {

std::string RowA()
{
    return CsvRow("A", "http://127.0.0.1:8080/place/?gid=u1&from=s");
}
std::string RowB()
{
    return CsvRow("B", "http://127.0.0.1:8080/place/?gid=u2");
}
std::string RowC()
{
    return CsvRow("C", "http://localhost:8080/place/?gid=u1");
}

} // namespace

std::vector<std::filesystem::path> PartFolder::ThreeParts() const
{
    return {Part("part1.csv", 1, 3, CsvHeader() + RowA() + RowB()), Part("part2.csv", 2, 3, CsvHeader()),
            Part("part3.csv", 3, 3, CsvHeader() + RowC())};
}

std::string PartFolder::ThreePartsMerged(bool uniqueRows)
{
    return CsvHeader() + RowA() + RowB() + (uniqueRows ? "" : RowC());
}

std::map<std::string, std::string> PartFolder::Snapshot() const
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            entries[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            entries[name] = ReadFileBytes(entry.path());
        else
            entries[name] = "kind " + std::to_string(static_cast<int>(entry.status().type()));
    }
    return entries;
}

} // namespace lumio::test
