/*
 * Ties a harvest run to the place history. Start opens the history file and finds or begins the
 * run's record, and KnownEarlier answers per place against the runs completed before it.
 * NoteListed and NoteRow buffer one pair's listings and guarded rows until PairEnded writes them
 * with a journal mark. Finish ends the run and, for a complete run, compares it with the previous
 * complete run of the same selection key. Any HistoryError after Start drops the history through
 * GiveUp. Every later call then checks history_ and does nothing.
 */
#include "engine/history/runhistory.h"

#include "engine/history/createdhistoryfile.h"
#include "engine/history/differencefiles.h"
#include "engine/job/jobkeys.h"
#include "engine/output/formulaguard.h"

#include <ctime>

namespace lumio {
namespace {

// "yyyy/mm/dd hh:mm:ss" of the local time now.
std::string LocalTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct rather than a shared one.
    localtime_r(&now, &local);
    char text[32];
    // The 32-byte buffer holds the 19 characters of the text plus its terminator.
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

} // namespace

std::string HistoryTimestamp()
{
    return LocalTimestamp();
}

HistoryDifferences CompareWithPredecessor(PlaceHistory& history, std::int64_t runId, const std::string& selectionKey,
                                          bool newOnly, const std::filesystem::path& output, HistoryAccount& account)
{
    account.compared = true;
    const std::optional<HistoryRun> predecessor = history.Predecessor(runId, selectionKey);
    // New places only reads no known place again: there is nothing to compare them with.
    const bool withChanged = predecessor && !newOnly;
    // Without a predecessor, id 0 is passed. newPlaces is still counted from `added` before the
    // early return below.
    const HistoryDifferences differences = history.Differences(runId, predecessor ? predecessor->id : 0, withChanged);
    account.newPlaces = static_cast<int>(differences.added.size());
    if (!predecessor) {
        // Without a predecessor, difference files an earlier run left beside `output` are removed
        // and no differences are returned.
        RemoveDifferenceFiles(output, account.file);
        return {};
    }
    account.predecessor = predecessor->startedAt;
    // -1 tells the account that changed places were not counted, as in a new-only run.
    account.changed = withChanged ? static_cast<int>(differences.changed.size()) : -1;
    account.notListed = static_cast<int>(differences.notListed.size());
    for (const std::filesystem::path& file : WriteDifferenceFiles(output, differences, withChanged, account.file))
        account.differenceFiles.push_back(file.string());
    return differences;
}

std::optional<std::int64_t> LastJournalMark(const ResumePoint& resume)
{
    // An open pair (a town search under way) gives a mark that includes its search number.
    // Otherwise the mark is the last finished pair's, and an empty journal gives none.
    if (!resume.openPair.empty())
        return HistoryMark(resume.openPair.back().pairIndex, resume.openPair.back().searchNumber);
    if (!resume.done.empty())
        return HistoryMark(resume.done.back().pairIndex);
    return std::nullopt;
}

std::string SlashedDate(const std::string& yyyymmdd)
{
    // Any text that is not exactly 8 characters comes back unchanged. The characters themselves
    // are not checked.
    if (yyyymmdd.size() != 8)
        return yyyymmdd;
    return yyyymmdd.substr(0, 4) + "/" + yyyymmdd.substr(4, 2) + "/" + yyyymmdd.substr(6, 2);
}

void RunHistory::Start(const HarvestJob& job, const std::vector<std::string>& areaLines, HistoryAccount& account)
{
    account_ = &account;
    account.file = job.historyFile.string();
    account.newOnly = job.newOnly;
    newOnly_ = job.newOnly;
    if (job.historyFile.empty())
        return;
    const CreatedHistoryFile created(job.historyFile);
    try {
        history_.emplace(PlaceHistory::Open(job.historyFile));
        // Only an unsplit run (shardCount ≤ 1) records; a part of a split run only reads.
        records_ = job.shardCount <= 1;
        selectionKey_ = SelectionKey(job, areaLines);
        if (records_) {
            const HistoryRunKey key{JobFingerprint(job, areaLines), selectionKey_, job.outputPath.string()};
            // A continued job looks for the unfinished run with the same fingerprint, selection
            // and output, and without one a new run is begun.
            const std::optional<std::int64_t> unfinished = job.resume ? history_->UnfinishedRun(key) : std::nullopt;
            runId_ = unfinished ? *unfinished : history_->BeginRun(key, LocalTimestamp());
            if (unfinished)
                history_->ForgetAfter(runId_, LastJournalMark(*job.resume));
            knownThrough_ = history_->KnownThrough(runId_);
        } else {
            // A part that does not record treats every completed run as known.
            knownThrough_ = history_->CompletedRuns();
        }
        account.used = true;
        account.recorded = records_;
    } catch (const HistoryError& error) {
        history_.reset();
        created.RemoveUnused();
        account.problem = error.what();
        // The path is appended only when the message lacks it, as a Store failure already includes
        // it.
        if (account.problem.find(job.historyFile.string()) == std::string::npos)
            account.problem += ": " + job.historyFile.string();
    }
}

void RunHistory::GiveUp(const HistoryError& error)
{
    history_.reset();
    // A later failure overwrites the problem text. Resetting history_ turns every following call
    // into a no-op.
    account_->problem = error.what();
}

bool RunHistory::KnownEarlier(const std::string& placeId)
{
    if (!history_)
        return false;
    try {
        // knownThrough_ was fixed in Start, so runs that complete while this one walks do not
        // count as earlier.
        return history_->KnownBefore(placeId, knownThrough_);
    } catch (const HistoryError& error) {
        GiveUp(error);
        return false;
    }
}

void RunHistory::NoteListed(const std::string& placeId)
{
    if (history_ && records_)
        pairListed_.push_back(placeId);
}

void RunHistory::NoteRow(const std::string& placeId, const PlaceRow& row)
{
    if (!history_ || !records_)
        return;
    // The values as the file holds them, so that a merge, which reads them from the
    // files, records the same; the guard is never applied twice.
    RecordedRow recorded{placeId, row};
    // The guard is applied here once, so the recorded values match the cells in the output files.
    for (std::string& value : recorded.row)
        value = GuardedCellValue(value);
    pairRows_.push_back(std::move(recorded));
}

void RunHistory::PairEnded(const std::string& today, std::int64_t mark)
{
    if (history_ && records_) {
        try {
            history_->RecordPair(runId_, pairListed_, pairRows_, SlashedDate(today), mark);
        } catch (const HistoryError& error) {
            GiveUp(error);
        }
    }
    // The buffers are cleared even when nothing was recorded or recording failed, so each pair
    // starts empty.
    pairListed_.clear();
    pairRows_.clear();
}

void RunHistory::Finish(bool complete, const std::filesystem::path& output)
{
    if (!history_ || !records_)
        return;
    try {
        history_->EndRun(runId_, complete, LocalTimestamp());
        // An incomplete run is only ended, and its sample and marks stay empty.
        if (!complete)
            return;
        HistoryDifferences found =
            CompareWithPredecessor(*history_, runId_, selectionKey_, newOnly_, output, *account_);
        // The marks are taken from the full differences before the lambda below truncates and
        // moves them out.
        marks_ = MarksOf(found);
        const auto firstRows = [](auto& rows) {
            if (rows.size() > kReportSampleRows)
                rows.resize(kReportSampleRows);
            // Moves the truncated rows out of `found`, which is not used afterwards.
            return std::move(rows);
        };
        sample_ = {firstRows(found.added), firstRows(found.changed), firstRows(found.notListed)};
    } catch (const HistoryError& error) {
        GiveUp(error);
    }
}

} // namespace lumio
