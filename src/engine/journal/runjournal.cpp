#include "runjournal.h"

#include "common/atomicfile.h"
#include "journalformat_p.h"
#include "journaltowns_p.h"
#include "lumio/version.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

std::string HeadText(const HarvestJob& job, const std::vector<std::string>& areaLines)
{
    std::string text = Line(std::string(kMagic) + " " + std::to_string(kFormat) + " " + ProgramVersion());
    std::ostringstream jobLine;
    jobLine << "job " << job.payPayOnly << ' ' << job.sortIndex << ' ' << job.uniqueRows << ' ' << job.shardNumber
            << ' ' << job.shardCount << ' ' << job.area.prefectureIndex << ' ' << Hex(job.area.prefectureName) << ' '
            << Hex(job.categoryIndexList);
    // The options added since: a last word of flags (1 new places only, 2 the deeper
    // search, 4 town by town, 8 local postal codes), only when one is on, so that every
    // other job line keeps its bytes.
    if (const int flags =
            (job.newOnly ? 1 : 0) | (job.deepSearch ? 2 : 0) | (job.townSearch ? 4 : 0) | (job.postalLocal ? 8 : 0);
        flags != 0)
        jobLine << ' ' << flags;
    text += Line(jobLine.str());
    for (const AreaEntry& entry : job.area.ticked)
        text += Line("tick " + std::to_string(entry.position) + " " + Hex(entry.text));
    for (const std::string& node : job.nodeTexts)
        text += Line("node " + Hex(node));
    for (const std::string& line : areaLines)
        text += Line("area " + Hex(line));
    text += Line("begin");
    return text;
}

} // namespace

std::string ProgramVersion()
{
    return LUMIO_VERSION;
}

std::filesystem::path JournalPathFor(const std::filesystem::path& output)
{
    std::filesystem::path path = output;
    path += ".journal";
    return path;
}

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
    if (fd_ >= 0)
        ::close(fd_);
}

bool JournalWriter::Begin(const HarvestJob& job, const std::vector<std::string>& areaLines,
                          const std::vector<JournalPairRecord>& done, const std::vector<JournalTownRecord>& openPair)
{
    const std::filesystem::path path = JournalPathFor(job.outputPath);
    if (ReplaceFileAtomically(path, JournalText(job, areaLines, done, openPair)) != 0)
        return false;
    // Only a journal this run wrote is ever removed by it.
    path_ = path;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return fd_ >= 0;
}

bool JournalWriter::Append(const JournalPairRecord& record)
{
    return AppendLine(Line(RecordPayload(record)));
}

bool JournalWriter::Append(const JournalTownRecord& record)
{
    return AppendLine(Line(TownRecordPayload(record)));
}

bool JournalWriter::AppendLine(const std::string& line)
{
    if (fd_ < 0)
        return false;
    if (WriteAll(fd_, line) && ::fsync(fd_) == 0)
        return true;
    // A line that did not get out whole is no record; the next one starts after it.
    ::close(fd_);
    fd_ = -1;
    return false;
}

void JournalWriter::Remove()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

} // namespace lumio
