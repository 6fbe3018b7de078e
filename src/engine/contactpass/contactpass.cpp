#include "engine/contactpass/contactpass.h"

#include "common/apppaths.h"
#include "engine/contactpass/contactinput.h"
#include "engine/contactpass/contactjournal.h"
#include "engine/contactpass/contactjournallock.h"
#include "engine/contactpass/contactshops.h"
#include "engine/files/fileownership.h"
#include "engine/history/placehistory.h"
#include "engine/run/enginedeps.h"
#include "lumio/version.h"

#include <chrono>
#include <optional>
#include <set>
#include <system_error>

namespace lumio {
namespace {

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

// Exit 9: every site that could be visited gave no answer. Sites the address rule refused
// were not visited, and are named apart, so that the message stays true.
std::string NothingAnsweredMessage(const ContactAccount& account)
{
    std::string message = "どの店舗サイトからも応答がありませんでした";
    if (account.notAllowed > 0)
        message += "（対象外のアドレスの " + std::to_string(account.notAllowed) + " 店舗は訪問していません）";
    return message + "。ネットワークを確認してから、もう一度始めると続きから取得します。";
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
    // A test CA is trusted only for local test sites.
    if (hosts.AllowPrivateSites)
        job.fetch.caFile = hosts.TestCAFile;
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

    // A file of that name that this program did not write for the input stays as it is.
    const BesideFile contactFile = ContactFileBeside(job.input);
    const FileClaim claim = ClaimOf(contactFile, job.input, job.historyFile);
    if (claim == FileClaim::NotOurs || claim == FileClaim::HeldByAnother)
        return Refused(std::move(outcome), ContactPassResult::InputRefused, ClaimRefusal(claim, contactFile.path));

    // The pass's lock is on its journal: no output file exists before it is written whole.
    const std::string journalPath = ContactJournalPath(output);
    ContactJournalLock lock;
    if (const LockOutcome locked = lock.Acquire(journalPath); locked != LockOutcome::Locked)
        return Refused(std::move(outcome),
                       locked == LockOutcome::HeldByAnother ? ContactPassResult::InputRefused
                                                            : ContactPassResult::OutputProblem,
                       ContactLockProblemMessage(locked, lock.Error(), output, journalPath));

    ContactResults done;
    std::set<std::size_t> retried;
    std::optional<ContactJournal> journal;
    try {
        // An empty journal is one a pass killed as it began: nothing to continue from.
        if (std::optional<ContactJournalContent> earlier =
                lock.Empty() ? std::nullopt : ReadContactJournal(journalPath)) {
            try {
                RequireSameInput(*earlier, input.checksum, input.entries.size());
            } catch (const ContactJournalError& error) {
                // Say which file stands in the way, and what a fresh pass over the new file takes.
                throw ContactJournalError(std::string(error.what()) + "（" + journalPath
                                          + "）。この入力で新しく取得するときは、この記録を削除してください。");
            }
            done = std::move(earlier->done);
            account.resumed = true;
            // A site that did not answer (or whose certificate failed) is tried once more by the
            // pass that continues.
            for (auto it = done.begin(); it != done.end();) {
                if (IsTriedAgain(it->second.state)) {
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
        journal.emplace(ContactJournal::Begin(std::move(lock), input.checksum, input.entries.size(), done));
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
        return Refused(std::move(outcome), ContactPassResult::NoAnswer, NothingAnsweredMessage(account));

    // Looked at again: a file may have been put there while the sites were visited.
    if (const FileClaim now = ClaimOf(contactFile, job.input, job.historyFile);
        now == FileClaim::NotOurs || now == FileClaim::HeldByAnother)
        return Refused(std::move(outcome), ContactPassResult::OutputProblem, ClaimRefusal(now, contactFile.path));
    std::string error;
    if (!WriteContactCsv(output, rows, error))
        return Refused(std::move(outcome), ContactPassResult::OutputProblem, error);
    RecordWrittenFile(contactFile, job.input);
    if (history)
        shops.RecordInHistory(*history);
    journal->Remove();
    account.complete = true;
    account.resumable = false;
    return outcome;
}

} // namespace lumio
