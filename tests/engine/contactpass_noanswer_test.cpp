// Whole contact passes that reach nobody or may not: sites that never answer or answer too
// slowly, a pass that reached no site at all and its journal, local sites when the test
// switch is off.
#include "contactsites.h"
#include "engine/contactpass/contactpass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lumio {
namespace {

using test::ContactPassFolder;
using test::ContactStates;
using test::FakeReply;
using test::FakeService;
using test::Fault;
using test::ListedShop;
using test::LocalContactJob;
using test::RunWithLog;
using test::ShopLog;

TEST(ContactPassNoAnswer, StalledAndTricklingSitesAreNoAnswerAfterTheDeadline)
{
    FakeService stalled;
    stalled.ServePrefix("/", FakeReply::Failing(Fault::StallBeforeAnswer));
    // The whole page would take ten seconds, a byte at a time, never quiet for long.
    FakeService trickling;
    trickling.Serve("/robots.txt", FakeReply::Text("User-agent: *\nDisallow:\n"));
    trickling.Serve("/", FakeReply::Trickling("<p><a href=\"mailto:info@osoi.jp\">mail</a></p>" + std::string(150, ' '),
                                              std::chrono::milliseconds(50)));
    FakeService quick;
    test::ServeHomeOnlySite(quick, "info@hayai.jp");
    ContactPassFolder folder;
    test::WriteHarvestCsv(
        folder.Input(),
        {{"無言", stalled.Url("/"), "G1"}, {"少しずつ", trickling.Url("/"), "G2"}, {"速い", quick.Url("/"), "G3"}});
    ContactPassJob job = LocalContactJob(folder.Input());
    job.fetch.deadline = std::chrono::milliseconds(1000);
    ShopLog log;
    const ContactPassOutcome outcome = RunWithLog(job, log);
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    EXPECT_EQ(ContactStates(folder.Output()), (std::vector<std::string>{"応答なし", "応答なし", "取得済"}));
    EXPECT_EQ(stalled.RequestCount(), 1u); // robots.txt only
    EXPECT_EQ(trickling.RequestCount(), 2u);
    EXPECT_EQ(outcome.account.noAnswer, 2);
}

TEST(ContactPassNoAnswer, PassThatReachedNoSiteKeepsItsJournalForTheNext)
{
    std::vector<std::unique_ptr<FakeService>> sites;
    std::vector<ListedShop> shops{{"看板なし", "", "G0"}};
    for (int k = 0; k < 2; ++k) {
        sites.push_back(std::make_unique<FakeService>());
        sites.back()->ServePrefix("/", FakeReply::Failing(Fault::StallBeforeAnswer));
        shops.push_back({"店" + std::to_string(k), sites.back()->Url("/"), "G" + std::to_string(k + 1)});
    }
    ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(), shops);
    ContactPassJob job = LocalContactJob(folder.Input());
    job.fetch.deadline = std::chrono::milliseconds(500);
    ShopLog first;
    const ContactPassOutcome nothing = RunWithLog(job, first);
    EXPECT_EQ(nothing.result, ContactPassResult::NoAnswer);
    EXPECT_NE(nothing.message, "");
    EXPECT_TRUE(nothing.account.resumable);
    EXPECT_TRUE(std::filesystem::exists(folder.Journal()));
    EXPECT_FALSE(std::filesystem::exists(folder.Output()));
    // The account names the file there is, the journal, not an output that was never written.
    const std::string kept = ContactAccountText(nothing.account);
    EXPECT_EQ(kept.find(folder.Output().string() + "\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("（途中経過の記録 " + folder.Journal().string() + "）\n"), std::string::npos) << kept;

    // The network is back: the sites are visited, not taken as 応答なし from the journal.
    for (std::size_t k = 0; k < sites.size(); ++k) {
        sites[k]->ClearRoutes();
        sites[k]->ClearRequests();
        test::ServeShopSite(*sites[k], "info@mise-" + std::to_string(k) + ".jp");
    }
    ShopLog second;
    const ContactPassOutcome outcome = RunWithLog(job, second);
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    EXPECT_EQ(second.doneBefore, 1); // the listing without a site
    EXPECT_EQ(ContactStates(folder.Output()), (std::vector<std::string>{"サイトなし", "取得済", "取得済"}));
    for (const auto& site : sites)
        EXPECT_EQ(site->RequestCount(), test::ShopSitePaths().size());
    EXPECT_FALSE(std::filesystem::exists(folder.Journal()));
    EXPECT_TRUE(ContactAccountText(outcome.account).starts_with("連絡先の出力: " + folder.Output().string() + "\n"));
}

TEST(ContactPassNoAnswer, SitesThatStayDeadAreNoAnswerTheSecondTime)
{
    // One dead site alone cannot tell a dead site from a dead network: the first pass keeps
    // its journal; the pass that continues tries once more and then writes the file.
    FakeService dead;
    dead.ServePrefix("/", FakeReply::Failing(Fault::StallBeforeAnswer));
    ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(), {{"閉店", dead.Url("/"), "G1"}});
    ContactPassJob job = LocalContactJob(folder.Input());
    job.fetch.deadline = std::chrono::milliseconds(500);
    ShopLog first;
    EXPECT_EQ(RunWithLog(job, first).result, ContactPassResult::NoAnswer);
    ShopLog second;
    const ContactPassOutcome outcome = RunWithLog(job, second);
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    EXPECT_EQ(ContactStates(folder.Output()), (std::vector<std::string>{"応答なし"}));
    EXPECT_EQ(dead.RequestCount(), 2u); // robots.txt, once a pass
    EXPECT_FALSE(std::filesystem::exists(folder.Journal()));
}

TEST(ContactPassAddresses, LocalSitesWithoutTheTestSwitchAreNeverAsked)
{
    std::vector<std::unique_ptr<FakeService>> sites;
    for (int k = 0; k < 3; ++k) {
        sites.push_back(std::make_unique<FakeService>());
        test::ServeShopSite(*sites.back(), "info@mise.jp");
    }
    // One of them by the name of this machine.
    ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(), {{"一", sites[0]->Url("/"), "G1"},
                                           {"二", "http://localhost:" + std::to_string(sites[1]->Port()) + "/", "G2"},
                                           {"三", sites[2]->Url("/"), "G3"}});
    ContactPassJob job = LocalContactJob(folder.Input());
    job.fetch.allowPrivateSites = false;
    ShopLog log;
    const ContactPassOutcome outcome = RunWithLog(job, log);
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    EXPECT_EQ(ContactStates(folder.Output()), std::vector<std::string>(3, "対象外のアドレス"));
    EXPECT_EQ(outcome.account.notAllowed, 3);
    EXPECT_EQ(outcome.account.visited, 0);
    for (const auto& site : sites)
        EXPECT_EQ(site->RequestCount(), 0u) << site->Origin();
}

} // namespace
} // namespace lumio
