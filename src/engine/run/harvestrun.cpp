#include "engine/run/harvestrun_p.h"

#include "common/scratchfiles.h"
#include "engine/files/fileownership.h"
#include "engine/job/runoptionscheck.h"
#include "engine/parts/partidentity.h"
#include "engine/service/searchparams.h"

#include "engine/service/statustext.h"
#include <unistd.h>

namespace lumio {

HarvestRun::HarvestRun(const HarvestJob& job, HarvestFrontEnd& frontEnd, const EngineDeps& deps,
                       const std::atomic<bool>& stopRequested, std::atomic<RunResult>& result)
    : job_(job), frontEnd_(frontEnd), deps_(deps), stopRequested_(stopRequested), result_(result),
      memo_(deps.reuseFetched), outage_(deps.outageBudgetSeconds)
{
}

HarvestRun::~HarvestRun()
{
    CloseOutput();
}

void HarvestRun::Fail(RunFailure failure, std::string message)
{
    if (outcome_.failure != RunFailure::None)
        return;
    outcome_.failure = failure;
    outcome_.failureMessage = std::move(message);
}

void HarvestRun::ShowPlaceStatus()
{
    frontEnd_.ShowCounts({placeNumber_, placeCount_, output_.Rows()});
    frontEnd_.ShowStatus(ComposeStatusText(pairCaption_, placeNumber_, placeCount_));
}

void HarvestRun::WalkPairs(const std::vector<HarvestPair>& pairs, std::size_t first, const std::string& suffix)
{
    for (std::size_t index = first; index < pairs.size(); ++index) {
        const HarvestPair& pair = pairs[index];
        const std::string params = SearchParameterText(pair.cityText, pair.categoryText, suffix);
        pairCaption_ = pair.cityText + " - " + pair.categoryText;
        pairUnanswered_ = {};
        pairCoverage_ = {};
        listedSinceRecord_.clear();
        currentPair_ = index;
        frontEnd_.StepProgress();
        // A pair whose town searches the journal holds goes on at the next one.
        if (index == first && job_.resume && !job_.resume->openPair.empty())
            ContinueSplit(pair);
        else
            SearchPlaces(pair, params);
        if (ShouldEnd())
            return;
        outcome_.account.coverage.Add(pair.cityText, pair.categoryText, pairCoverage_);
        RecordPairEnded(index);
        pairRows_.push_back({output_.Rows(), index});
        currentPair_.reset();
    }
}

RunOutcome HarvestRun::RunJob()
{
    started_ = std::chrono::steady_clock::now();
    RunAccount& account = outcome_.account;
    account.output = job_.outputPath.string();
    account.resumed = job_.resume.has_value();
    bool walkedAll = false;
    const bool opened = CheckScratchFile() && OpenTownData() && OpenOutput();
    // The record beside the output names it an output from now on: no other run takes it
    // for a file of its own.
    if (opened)
        RecordOutputFile(job_.outputPath, output_.Bytes(), output_.Checksum());
    if (opened && !writeFailed_) {
        appId_.clear();
        bool haveAreas = true;
        if (job_.resume) {
            areaLines_ = job_.resume->areaLines;
            // A continued run's result is the whole file's: rows kept count as found.
            if (output_.Rows() > 0)
                result_.store(RunResult::RowsWritten);
            if (job_.uniqueRows)
                CollectPlacesInFile();
        } else if (!job_.areaQueryFailure.empty()) {
            // The front end could not build the lines: nothing to walk, nothing requested.
            haveAreas = false;
            Fail(RunFailure::AreaQueryFailed, job_.areaQueryFailure);
        } else {
            areaLines_ = job_.areaLines;
        }
        if (haveAreas) {
            const PairPlan plan = PlanPairs(areaLines_, job_);
            const std::string suffix = FilterSortSuffix(job_.payPayOnly, job_.sortIndex);
            const PairSlice slice = SliceOfJob(plan.pairs.size(), job_);
            const std::vector<HarvestPair> part(plan.pairs.begin() + static_cast<std::ptrdiff_t>(slice.first),
                                                plan.pairs.begin() + static_cast<std::ptrdiff_t>(slice.end));
            // A whole run's bar counts every line and entry, as it always has; a part its pairs.
            const int maximum = job_.shardCount > 1 ? static_cast<int>(part.size()) : plan.progressMaximum;
            const std::vector<JournalPairRecord> done =
                job_.resume ? job_.resume->done : std::vector<JournalPairRecord>{};
            const std::vector<JournalTownRecord> openPair =
                job_.resume ? job_.resume->openPair : std::vector<JournalTownRecord>{};
            const std::size_t first = !openPair.empty() ? openPair.front().pairIndex
                                    : done.empty()      ? 0
                                                        : done.back().pairIndex + 1;
            account.pairsTotal = static_cast<int>(part.size());
            account.pairsDone = static_cast<int>(std::min(first, part.size()));
            // The pairs the interrupted run ended report their coverage as they did then.
            for (const JournalPairRecord& record : done) {
                if (record.pairIndex < part.size())
                    account.coverage.Add(part[record.pairIndex].cityText, part[record.pairIndex].categoryText,
                                         record.coverage);
                pairRows_.push_back({record.rows, record.pairIndex});
            }
            walk_ = part;
            // The header goes to disk before the journal that counts on it.
            output_.SyncToDisk();
            journalBegun_ = journal_.Begin(job_, areaLines_, done, openPair);
            account.journalUnavailable = !journalBegun_;
            history_.Start(job_, areaLines_, account.history);
            if (job_.shardCount > 1) {
                partFingerprint_ = JobFingerprint(job_, areaLines_);
                if (job_.resume)
                    TakeUpListedPlaces();
                RecordPartIdentity(false);
            }
            frontEnd_.InitProgress(maximum);
            if (first > 0)
                frontEnd_.ResumeProgress(static_cast<int>(first));
            searchesDone_ = 0;
            WalkPairs(part, first, suffix);
            walkedAll = account.pairsDone == account.pairsTotal && !ShouldEnd();
        }
    }
    CloseOutput();
    if (opened)
        RecordOutputFile(job_.outputPath, output_.Bytes(), output_.Checksum());
    outcome_.stopped = stopRequested_.load();
    outcome_.outageStopped = outageStopped_;
    if ((requestsMade_ > 0 && requestsAnswered_ == 0) || outageStopped_)
        result_.store(RunResult::ServiceUnreachable);
    outcome_.result = result_.load();
    FinishAccount(walkedAll);
    return outcome_;
}

void HarvestRun::RecordPartIdentity(bool complete)
{
    PartIdentity identity;
    identity.number = job_.shardNumber;
    identity.count = job_.shardCount;
    identity.fingerprint = partFingerprint_;
    identity.complete = complete && !writeFailed_;
    identity.csvBytes = output_.Bytes();
    identity.csvChecksum = output_.Checksum();
    identity.selectionKey = SelectionKey(job_, areaLines_);
    identity.newOnly = job_.newOnly;
    identity.listedPlaces = partListed_;
    identity.coverage = outcome_.account.coverage.pairs;
    // Without it a merge refuses the part, which is the safe side.
    WritePartIdentity(job_.outputPath, identity);
}

void HarvestRun::TakeUpListedPlaces()
{
    try {
        const PartIdentity earlier = ReadPartIdentity(job_.outputPath);
        if (earlier.fingerprint != partFingerprint_)
            return;
        // Places of a pair that did not end are listed again when it is walked again.
        for (const std::string& place : earlier.listedPlaces)
            NoteListedByPart(place);
    } catch (const PartIdentityError&) {
        // No earlier identity to take up: the places of the pairs walked again are listed again.
    }
}

bool HarvestRun::OpenTownData()
{
    if (!NeedsTownData(JobOptions(job_)))
        return true;
    try {
        towns_ = std::make_unique<TownData>(job_.townsFile);
        return true;
    } catch (const TownDataError& error) {
        Fail(RunFailure::TownDataMissing, error.what());
        return false;
    }
}

void HarvestRun::NoteListed(const std::string& placeId)
{
    history_.NoteListed(placeId);
    if (job_.townSearch)
        listedSinceRecord_.push_back(placeId);
    if (job_.shardCount > 1)
        NoteListedByPart(placeId);
}

void HarvestRun::NoteListedByPart(const std::string& placeId)
{
    if (!placeId.empty() && partListedSet_.insert(placeId).second)
        partListed_.push_back(placeId);
}

bool HarvestRun::CheckScratchFile()
{
    const std::filesystem::path folder = deps_.scratchFile.parent_path();
    RemoveStaleScratchFiles(folder);
    if (const int error = TouchScratchFile(deps_.scratchFile); error != 0) {
        Fail(RunFailure::ScratchNotWritable,
             "作業用フォルダーにファイルを作成できません（" + ErrorText(error) + "）。\n" + folder.string());
        return false;
    }
    return true;
}

void HarvestRun::FinishAccount(bool walkedAll)
{
    RunAccount& account = outcome_.account;
    account.rowsWritten = outcome_.rowsWritten;
    account.rowsInFile = output_.Rows();
    account.pausedSeconds = secondsPaused_;
    account.complete = walkedAll && outcome_.failure == RunFailure::None && !outcome_.stopped;
    if (!partFingerprint_.empty())
        RecordPartIdentity(account.complete);
    // Before the journal goes: a run killed in between is continued and ends again.
    history_.Finish(account.complete, job_.outputPath);
    if (account.complete)
        journal_.Remove();
    // Only a journal this run began describes its file; a run refused before that (the
    // output locked, in a missing folder, a journal that does not fit) has none to offer.
    account.resumable = !account.complete && journalBegun_;
    account.elapsedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    WriteReportPage();
}

} // namespace lumio
