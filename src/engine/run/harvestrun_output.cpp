// The run's side of its output file: opening it for a new or a continued run, each row
// into the file and the account, and the journal record once a pair has ended.
#include "engine/journal/resumejob.h"
#include "engine/output/csvreader.h"
#include "engine/run/harvestrun_p.h"
#include "engine/service/placeid.h"

#include <sstream>

namespace lumio {

bool HarvestRun::OpenOutput()
{
    const std::optional<OutputFile::Problem> problem =
        job_.resume ? output_.Continue(job_.outputPath, ResumeLength(*job_.resume), ExpectedChecksum(*job_.resume),
                                       ResumeRows(*job_.resume))
                    : output_.Create(job_.outputPath);
    if (!problem)
        return true;
    writeFailed_ = problem->failure == RunFailure::OutputWriteFailed;
    Fail(problem->failure, problem->message);
    return false;
}

void HarvestRun::CollectPlacesInFile()
{
    // The rows before the cut: the page URL is each record's last field.
    std::ifstream in(job_.outputPath, std::ios::binary);
    std::string kept(static_cast<std::size_t>(output_.Bytes()), '\0');
    if (!in.read(kept.data(), static_cast<std::streamsize>(kept.size())))
        return;
    std::istringstream rows(kept);
    CsvReader reader(rows);
    CsvRecord record;
    try {
        reader.Next(record); // the header
        while (reader.Next(record)) {
            if (record.fields.size() == kPlaceColumnCount)
                placesInFile_.insert(PlaceIdOfPageUrl(record.fields[kColPageUrl]));
        }
    } catch (const CsvFormatError&) {
        // A file the program did not write as it is: its later rows count for nothing.
    }
}

bool HarvestRun::WriteRow(const PlaceRow& row)
{
    if (writeFailed_)
        return false;
    if (const std::optional<OutputFile::Problem> problem = output_.WriteRow(row)) {
        writeFailed_ = true;
        Fail(problem->failure, problem->message);
        return false;
    }
    ++outcome_.rowsWritten;
    result_.store(RunResult::RowsWritten);
    frontEnd_.ShowCounts({placeNumber_, placeCount_, output_.Rows()});
    return true;
}

void HarvestRun::RecordPairEnded(std::size_t pairIndex)
{
    ++outcome_.account.pairsDone;
    if (!SaveProgress(pairIndex, std::nullopt))
        return;
    JournalPairRecord record;
    record.pairIndex = pairIndex;
    NoteProgress(record);
    journal_.Append(record);
}

bool HarvestRun::SaveProgress(std::optional<std::size_t> pair, std::optional<int> townSearch)
{
    // The file goes to the disk before the journal names its length.
    const bool onDisk = output_.SyncToDisk();
    // A part's identity names the places listed so far before the journal moves on, so
    // that a continued part never misses those of a pair the journal counts as ended.
    if (onDisk && !partFingerprint_.empty())
        RecordPartIdentity(false);
    // The history first: a continued run takes back what the journal does not name.
    if (pair)
        RecordInHistory(*pair, HistoryMark(*pair, townSearch));
    return journal_.Active() && onDisk && pair;
}

void HarvestRun::RecordInHistory(std::size_t pairIndex, std::int64_t mark)
{
    if (!history_.Active())
        return;
    history_.PairEnded(deps_.today(), mark);
    if (deps_.historyRecordedBeforeJournal)
        deps_.historyRecordedBeforeJournal(pairIndex);
}

void HarvestRun::CloseOutput()
{
    if (const std::optional<OutputFile::Problem> problem = output_.Close(); problem && !writeFailed_)
        Fail(problem->failure, problem->message);
}

} // namespace lumio
