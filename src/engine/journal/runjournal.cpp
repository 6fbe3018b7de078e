#include "engine/journal/runjournal.h"

#include "common/atomicfile.h"
#include "common/codepage.h"
#include "engine/journal/journalformat_p.h"
#include "engine/journal/journaltowns_p.h"
#include "lumio/version.h"

#include <fcntl.h>
#include <unistd.h>

#include <sstream>

namespace lumio {

using namespace journal_format;

namespace {

std::string RecordPayload(const JournalPairRecord& record)
{
    std::ostringstream out;
    out << "pair " << record.pairIndex << ' ' << record.csvBytes << ' ' << record.rows << ' '
        << record.unanswered.homePage << ' ' << record.unanswered.search << ' ' << record.unanswered.placeDetail << ' '
        << record.unanswered.postalCode << ' ' << std::hex << record.csvChecksum << std::dec << ' '
        << record.coverage.listings << ' ' << record.coverage.extraSearches << ' ' << record.coverage.extraListings
        << ' ' << (record.coverage.cappedInEveryOrder ? 1 : 0) << TownCoverageFields(record.coverage);
    return out.str();
}

// The job's texts (UTF-8) as the journal holds them: code page 932, in hexadecimal.
std::string HexText(const std::string& utf8)
{
    return Hex(Utf8ToCp932(utf8));
}

std::string HeadText(const HarvestJob& job, const std::vector<std::string>& areaLines)
{
    std::string text = Line(std::string(kMagic) + " " + std::to_string(kFormat) + " " + ProgramVersion());
    std::ostringstream jobLine;
    jobLine << "job " << job.payPayOnly << ' ' << job.sortIndex << ' ' << job.uniqueRows << ' ' << job.shardNumber
            << ' ' << job.shardCount << ' ' << job.area.prefectureIndex << ' ' << HexText(job.area.prefectureName)
            << ' ' << Hex(job.categoryIndexList);
    // The options added since: a last word of flags (1 new places only, 2 the deeper
    // search, 4 town by town, 8 local postal codes), only when one is on, so that every
    // other job line keeps its bytes.
    if (const int flags =
            (job.newOnly ? 1 : 0) | (job.deepSearch ? 2 : 0) | (job.townSearch ? 4 : 0) | (job.postalLocal ? 8 : 0);
        flags != 0)
        jobLine << ' ' << flags;
    text += Line(jobLine.str());
    for (const AreaEntry& entry : job.area.ticked)
        text += Line("tick " + std::to_string(entry.position) + " " + HexText(entry.text));
    for (const std::string& node : job.nodeTexts)
        text += Line("node " + HexText(node));
    for (const std::string& line : areaLines)
        text += Line("area " + HexText(line));
    text += Line("begin");
    return text;
}

} // namespace

std::string JournalText(const HarvestJob& job, const std::vector<std::string>& areaLines,
                        const std::vector<JournalPairRecord>& done, const std::vector<JournalTownRecord>& openPair)
{
    std::string text = HeadText(job, areaLines);
    for (const JournalPairRecord& record : done)
        text += Line(RecordPayload(record));
    for (const JournalTownRecord& record : openPair)
        text += Line(TownRecordPayload(record));
    return text;
}

JournalWriter::~JournalWriter()
{
    Close();
}

bool JournalWriter::Begin(const HarvestJob& job, const std::vector<std::string>& areaLines,
                          const std::vector<JournalPairRecord>& done, const std::vector<JournalTownRecord>& openPair)
{
    Close();
    const std::filesystem::path path = JournalPathFor(job.outputPath);
    if (ReplaceFileAtomically(path, JournalText(job, areaLines, done, openPair)) != 0)
        return false;
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) {
        // A journal that takes no records would name a run that ended as one to continue.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    // Only a journal this run wrote is ever removed by it.
    path_ = path;
    lines_ = JournalLineWriter(fd_);
    return true;
}

bool JournalWriter::Append(const JournalPairRecord& record)
{
    return lines_.Append(Line(RecordPayload(record)));
}

bool JournalWriter::Append(const JournalTownRecord& record)
{
    return lines_.Append(Line(TownRecordPayload(record)));
}

void JournalWriter::Remove()
{
    RemoveJournalFile(fd_, path_);
    Close();
}

void JournalWriter::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    path_.clear();
    lines_ = JournalLineWriter();
}

} // namespace lumio
