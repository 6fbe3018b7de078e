#include "contactpass.h"

#include "common/apppaths.h"
#include "common/outputlock.h"
#include "contactinput.h"
#include "contactjournal.h"
#include "contactshops.h"
#include "enginedeps.h"
#include "lumio/version.h"
#include "placehistory.h"

#include <chrono>
#include <optional>
#include <set>
#include <system_error>

namespace lumio {
namespace {

// The output file exists only when the pass wrote it: a lock file this pass made for a
// pass that did not end goes again.
class MadeForLock {
public:
    MadeForLock(std::filesystem::path file, bool made) : file_(std::move(file)), made_(made) {}
    ~MadeForLock()
    {
        std::error_code ignored;
        if (made_ && !kept_ && std::filesystem::file_size(file_, ignored) == 0)
            std::filesystem::remove(file_, ignored);
    }
    MadeForLock(const MadeForLock&) = delete;
    MadeForLock& operator=(const MadeForLock&) = delete;
    void Keep() { kept_ = true; }

private:
    std::filesystem::path file_;
    bool made_;
    bool kept_ = false;
};

ContactPassOutcome Refused(ContactPassOutcome outcome, ContactPassResult result, std::string message)
{
    outcome.result = result;
    outcome.message = std::move(message);
    return outcome;
}

void CountRows(const std::vector<ContactRow>& rows, ContactAccount& account)
{
    account.shops = static_cast<int>(rows.size());
    for (const ContactRow& row : rows) {
        account.sites += row.state != ContactState::NoSite ? 1 : 0;
        account.forms += row.inquiryForm.empty() ? 0 : 1;
        account.addresses += row.emails.empty() ? 0 : 1;
        account.refusals += row.refusal ? 1 : 0;
        account.robotsDenied += row.state == ContactState::RobotsDenied ? 1 : 0;
        account.noAnswer += row.state == ContactState::NoAnswer ? 1 : 0;
        account.notAllowed += row.state == ContactState::AddressRefused ? 1 : 0;
    }
}

} // namespace

std::string ContactUserAgent()
{
    return std::string("lumiomap/") + LUMIO_VERSION;
}

ContactPassJob MakeContactPassJob(const std::string& input, const ServiceHosts& hosts,
                                  const std::filesystem::path& historyFile, int maxAgeDays)
{
    ContactPassJob job;
    job.input = input;
    job.historyFile = historyFile;
    job.maxAgeDays = maxAgeDays;
    job.fetch.userAgent = ContactUserAgent();
    job.fetch.allowPrivateSites = hosts.AllowPrivateSites;
    job.today = LocalDateYyyymmdd();
    return job;
}

ContactPassOutcome RunContactPass(const ContactPassJob& job, ContactProgress& progress, const std::atomic<bool>& stop)
{
    const auto started = std::chrono::steady_clock::now();
    ContactPassOutcome outcome;
    ContactAccount& account = outcome.account;
    account.input = job.input;
    ContactInput input;
    try {
        input = ReadContactInput(job.input);
    } catch (const ContactInputError& error) {
        return Refused(std::move(outcome), ContactPassResult::InputRefused, error.what());
    }
    const std::string output = ContactOutputPath(job.input);
    account.output = output;
    std::filesystem::path folder = std::filesystem::path(output).parent_path();
    if (folder.empty())
        folder = ".";
    if (!IsWritableFolder(folder))
        return Refused(std::move(outcome), ContactPassResult::OutputProblem,
                       "連絡先の出力先のフォルダーに書き込めません: " + folder.string());

    std::error_code ec;
    const bool existed = std::filesystem::exists(output, ec);
    OutputLock lock;
    const LockOutcome locked = lock.Acquire(output, true);
    MadeForLock madeForLock(output, !existed && locked == LockOutcome::Locked);
    if (locked != LockOutcome::Locked)
        return Refused(std::move(outcome),
                       locked == LockOutcome::HeldByAnother ? ContactPassResult::InputRefused
                                                            : ContactPassResult::OutputProblem,
                       LockProblemMessage(locked, lock.Error(), output));

    ContactResults done;
    std::set<std::size_t> retried;
    std::optional<ContactJournal> journal;
    const std::string journalPath = ContactJournalPath(output);
    try {
        if (std::optional<ContactJournalContent> earlier = ReadContactJournal(journalPath)) {
            try {
                RequireSameInput(*earlier, input.checksum, input.entries.size());
            } catch (const ContactJournalError& error) {
                // Say which file stands in the way, and what a fresh pass over the new file takes.
                throw ContactJournalError(std::string(error.what()) + "（" + journalPath
                                          + "）。この入力で新しく取得するときは、この記録を削除してください。");
            }
            done = std::move(earlier->done);
            account.resumed = true;
            // A site that did not answer is tried once more by the pass that continues.
            for (auto it = done.begin(); it != done.end();) {
                if (it->second.state == ContactState::NoAnswer) {
                    retried.insert(it->first);
                    it = done.erase(it);
                } else {
                    ++it;
                }
            }
        }
    } catch (const ContactJournalError& error) {
        return Refused(std::move(outcome), ContactPassResult::InputRefused, error.what());
    }
    try {
        journal.emplace(ContactJournal::Create(journalPath, input.checksum, input.entries.size(), done));
    } catch (const ContactJournalError& error) {
        return Refused(std::move(outcome), ContactPassResult::OutputProblem, error.what());
    }
    account.resumable = true;

    std::optional<PlaceHistory> history;
    if (!job.historyFile.empty()) {
        try {
            history.emplace(PlaceHistory::Open(job.historyFile));
        } catch (const HistoryError&) {
            // Without its history the pass visits every site: nothing is lost.
        }
    }

    ContactShops shops(input.entries, job, *journal, history ? &*history : nullptr, progress, stop);
    shops.Prepare(std::move(done), std::move(retried));
    shops.VisitSites();
    account.visited = shops.Visited();
    account.reused = shops.Reused();
    account.elapsedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::vector<ContactRow> rows = shops.Rows();
    CountRows(rows, account);
    if (stop.load())
        return Refused(std::move(outcome), ContactPassResult::Stopped, "連絡先の取得を中断しました。");
    shops.KeepHeldBack();
    if (shops.NothingAnswered())
        return Refused(std::move(outcome), ContactPassResult::NoAnswer,
                       "どの店舗サイトからも応答がありませんでした。ネットワークを確認してから、"
                       "もう一度始めると続きから取得します。");

    std::string error;
    if (!WriteContactCsv(output, rows, error))
        return Refused(std::move(outcome), ContactPassResult::OutputProblem, error);
    madeForLock.Keep();
    if (history)
        shops.RecordInHistory(*history);
    journal->Remove();
    account.complete = true;
    account.resumable = false;
    return outcome;
}

} // namespace lumio
