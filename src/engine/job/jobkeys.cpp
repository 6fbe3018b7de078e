#include "engine/job/jobkeys.h"

#include "common/bytechecksum.h"
#include "common/codepage.h"
#include "engine/model/programversion.h"

#include <cstdint>
#include <string_view>

namespace lumio {
namespace {

std::string Hex16(std::uint64_t value)
{
    char digits[16];
    for (int at = 15; at >= 0; --at, value >>= 4)
        digits[at] = "0123456789abcdef"[value & 15];
    return std::string(digits, 16);
}

// One field of a key's text: its name, its length and its bytes, so that no two jobs
// give the same text.
void Put(std::string& text, std::string_view name, std::string_view value)
{
    text.append(name).append(" ").append(std::to_string(value.size())).append(":").append(value).append("\n");
}

// A text of the job (UTF-8) as the keys have always summed it: in code page 932, so that
// the keys kept in histories and part identities stay what they were.
void PutText(std::string& text, std::string_view name, const std::string& utf8)
{
    Put(text, name, Utf8ToCp932(utf8));
}

// The fields that decide which places a run lists; `withUnique` adds the one-row-per-place
// option where the fingerprint has always had it.
void PutSelection(std::string& text, const HarvestJob& job, const std::vector<std::string>& areaLines, bool withUnique)
{
    Put(text, "paypay", job.payPayOnly ? "1" : "0");
    Put(text, "sort", std::to_string(job.sortIndex));
    if (withUnique)
        Put(text, "unique", job.uniqueRows ? "1" : "0");
    Put(text, "combo", std::to_string(job.area.prefectureIndex));
    PutText(text, "prefecture", job.area.prefectureName);
    Put(text, "ticked", std::to_string(job.area.ticked.size()));
    for (const AreaEntry& entry : job.area.ticked) {
        Put(text, "position", std::to_string(entry.position));
        PutText(text, "text", entry.text);
    }
    Put(text, "items", job.categoryIndexList);
    Put(text, "nodes", std::to_string(job.nodeTexts.size()));
    for (const std::string& node : job.nodeTexts)
        PutText(text, "node", node);
    Put(text, "areas", std::to_string(areaLines.size()));
    for (const std::string& line : areaLines)
        PutText(text, "area", line);
}

std::string HexChecksum(std::string_view text)
{
    ByteChecksum sum;
    sum.Add(text);
    return Hex16(sum.Value());
}

} // namespace

std::string JobFingerprint(const HarvestJob& job, const std::vector<std::string>& areaLines)
{
    // Every input of the walk and the rows it writes; never the part, the output file or
    // where a continued run took up.
    std::string text;
    Put(text, "fingerprint", "1");
    Put(text, "version", ProgramVersion());
    PutSelection(text, job, areaLines, true);
    // Only a run of new places only says so, so that every other fingerprint stays.
    if (job.newOnly)
        Put(text, "new-only", "1");
    if (job.deepSearch)
        Put(text, "deep", "1");
    if (job.townSearch)
        Put(text, "towns", "1");
    if (job.postalLocal)
        Put(text, "postal-local", "1");
    return HexChecksum(text);
}

std::string SelectionKey(const HarvestJob& job, const std::vector<std::string>& areaLines)
{
    std::string text;
    Put(text, "selection", "1");
    PutSelection(text, job, areaLines, false);
    return HexChecksum(text);
}

} // namespace lumio
