// What a contact pass says must be true: sites the address rule refuses are 対象外のアドレス
// and no sign of a network that is down; the lock of a pass is on its journal, so a pass
// that did not write its output leaves none behind, and a second pass is told another one
// runs.
#include "contactsites.h"
#include "engine/contactpass/contactjournal.h"
#include "engine/contactpass/contactjournallock.h"
#include "engine/contactpass/contactpass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumio {
namespace {

using test::ContactPassFolder;
using test::ContactStates;
using test::FakeReply;
using test::FakeService;
using test::Fault;
using test::LocalContactJob;
using test::RunWithLog;
using test::ShopLog;

// Web ports of this machine pass the URL rule and are refused on the address connected to.
TEST(ContactPassMessages, SitesTheAddressRuleRefusesAreNoSignOfANetworkDown)
{
    ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(), {{"一", "http://127.0.0.1/", "G1"}, {"二", "https://localhost/", "G2"}});
    ContactPassJob job = LocalContactJob(folder.Input());
    job.fetch.allowPrivateSites = false;
    ShopLog log;
    const ContactPassOutcome outcome = RunWithLog(job, log);
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    EXPECT_EQ(ContactStates(folder.Output()), std::vector<std::string>(2, "対象外のアドレス"));
    EXPECT_EQ(outcome.account.notAllowed, 2);
    EXPECT_FALSE(std::filesystem::exists(folder.Journal()));
}

// Exit 9 when every site that could be visited gave no answer; the message counts the
// sites the rule kept the pass from, so that it does not blame the network for them.
TEST(ContactPassMessages, NoAnswerNamesTheSitesNotVisited)
{
    FakeService dead;
    dead.ServePrefix("/", FakeReply::Failing(Fault::StallBeforeAnswer));
    ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(),
                          {{"閉店", dead.Url("/"), "G1"}, {"長い", dead.Url("/" + std::string(9000, 'a')), "G2"}});
    ContactPassJob job = LocalContactJob(folder.Input());
    job.fetch.deadline = std::chrono::milliseconds(500);
    ShopLog log;
    const ContactPassOutcome outcome = RunWithLog(job, log);
    ASSERT_EQ(outcome.result, ContactPassResult::NoAnswer) << outcome.message;
    EXPECT_EQ(outcome.message,
              "どの店舗サイトからも応答がありませんでした（対象外のアドレスの 1 店舗は訪問していません）。"
              "ネットワークを確認してから、もう一度始めると続きから取得します。");
    EXPECT_FALSE(std::filesystem::exists(folder.Output()));
}

TEST(ContactPassMessages, StoppedPassLeavesItsJournalAndNoOutput)
{
    FakeService site;
    test::ServeShopSite(site, "info@mise.jp");
    ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(), {{"一", site.Url("/"), "G1"}});
    std::atomic<bool> stop{false};
    ShopLog log;
    log.stop = &stop; // raised as the pass begins
    const ContactPassOutcome outcome = RunWithLog(LocalContactJob(folder.Input()), log);
    ASSERT_EQ(outcome.result, ContactPassResult::Stopped) << outcome.message;
    EXPECT_TRUE(std::filesystem::exists(folder.Journal()));
    EXPECT_FALSE(std::filesystem::exists(folder.Output()));
}

// A pass that holds the journal (another process, here this test) keeps a second one out
// before it reads or writes anything; once let go, the pass runs.
TEST(ContactPassMessages, SecondPassIsRefusedWhileTheJournalIsLocked)
{
    FakeService site;
    test::ServeShopSite(site, "info@mise.jp");
    ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(), {{"一", site.Url("/"), "G1"}});
    const ContactPassJob job = LocalContactJob(folder.Input());
    {
        ContactJournalLock other;
        ASSERT_EQ(other.Acquire(folder.Journal().string()), LockOutcome::Locked);
        ContactJournal running = ContactJournal::Begin(std::move(other), "0000000000000000", 1);
        ShopLog log;
        const ContactPassOutcome refused = RunWithLog(job, log);
        EXPECT_EQ(refused.result, ContactPassResult::InputRefused);
        EXPECT_EQ(refused.message, "この CSV の連絡先は別の処理が取得中です。\n" + folder.Output().string());
        EXPECT_EQ(site.RequestCount(), 0u);
        EXPECT_FALSE(std::filesystem::exists(folder.Output()));
        running.Remove();
    }
    ShopLog log;
    const ContactPassOutcome outcome = RunWithLog(job, log);
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    EXPECT_EQ(ContactStates(folder.Output()), (std::vector<std::string>{"取得済"}));
}

} // namespace
} // namespace lumio
