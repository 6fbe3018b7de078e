// Whole contact passes that stop: a killed pass continued by the next one to the file an
// uninterrupted pass writes, without visiting again what it had finished; the journal of
// another input refused; a stop while two sites wait for their origin's robots.txt.
#include "contactsites.h"
#include "engine/contactpass/contactpass.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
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

TEST(ContactPassStops, KilledPassIsContinuedToTheFileOfAnUninterruptedOne)
{
    // Two sites are done a second before the four with a contact page.
    std::vector<std::unique_ptr<FakeService>> sites;
    std::vector<ListedShop> shops{{"看板なし", "", "G0"}};
    for (int k = 0; k < 6; ++k) {
        sites.push_back(std::make_unique<FakeService>());
        const std::string mail = "shop" + std::to_string(k) + "@kissa-" + std::to_string(k) + ".jp";
        k < 2 ? test::ServeHomeOnlySite(*sites.back(), mail) : test::ServeShopSite(*sites.back(), mail);
        shops.push_back({"店" + std::to_string(k), sites.back()->Url("/"), "G" + std::to_string(k + 1)});
    }
    ContactPassFolder whole;
    test::WriteHarvestCsv(whole.Input(), shops);
    ShopLog wholeLog;
    ASSERT_EQ(RunWithLog(LocalContactJob(whole.Input()), wholeLog).result, ContactPassResult::Written);
    const std::string expected = test::ReadFileBytes(whole.Output());
    ASSERT_FALSE(expected.empty());

    ContactPassFolder killed;
    test::WriteHarvestCsv(killed.Input(), shops);
    for (auto& site : sites)
        site->ClearRequests();
    std::atomic<bool> stop{false};
    ShopLog first;
    first.stop = &stop;
    first.stopAfter = 3; // the listing without a site and the two quick sites
    EXPECT_EQ(RunWithLog(LocalContactJob(killed.Input()), first).result, ContactPassResult::Stopped);
    EXPECT_FALSE(std::filesystem::exists(killed.Output()));
    EXPECT_TRUE(std::filesystem::exists(killed.Journal()));
    const std::set<std::string> doneFirst(first.names.begin(), first.names.end());
    ASSERT_GE(doneFirst.size(), 3u);
    ASSERT_LT(doneFirst.size(), shops.size());

    for (auto& site : sites)
        site->ClearRequests();
    ShopLog second;
    const ContactPassOutcome outcome = RunWithLog(LocalContactJob(killed.Input()), second);
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    EXPECT_TRUE(outcome.account.resumed);
    EXPECT_EQ(second.doneBefore, static_cast<int>(doneFirst.size()));
    EXPECT_EQ(test::ReadFileBytes(killed.Output()), expected);
    EXPECT_FALSE(std::filesystem::exists(killed.Journal()));
    for (std::size_t k = 0; k < sites.size(); ++k) {
        const bool recorded = doneFirst.contains(shops[k + 1].name);
        EXPECT_EQ(sites[k]->RequestCount(), recorded ? 0u : test::ShopSitePaths().size()) << shops[k + 1].name;
    }
}

TEST(ContactPassStops, JournalOfAnotherInputIsRefused)
{
    FakeService site;
    test::ServeShopSite(site, "info@hana-ya.jp");
    ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(), {{"花屋", site.Url("/"), "G1"}});
    std::atomic<bool> stop{false};
    ShopLog stopped;
    stopped.stop = &stop; // stops as the pass begins
    ASSERT_EQ(RunWithLog(LocalContactJob(folder.Input()), stopped).result, ContactPassResult::Stopped);
    const std::string journal = test::ReadFileBytes(folder.Journal());
    ASSERT_FALSE(journal.empty());

    test::WriteHarvestCsv(folder.Input(), {{"花屋", site.Url("/"), "G1"}, {"八百屋", site.Url("/"), "G2"}});
    ShopLog refused;
    const ContactPassOutcome outcome = RunWithLog(LocalContactJob(folder.Input()), refused);
    EXPECT_EQ(outcome.result, ContactPassResult::InputRefused);
    EXPECT_NE(outcome.message, "");
    EXPECT_EQ(test::ReadFileBytes(folder.Journal()), journal);
    EXPECT_FALSE(std::filesystem::exists(folder.Output()));
    EXPECT_EQ(site.RequestCount(), 0u);
}

// Two sites of one origin: one reads its robots.txt, the other waits for it; the stop comes
// during the read.
TEST(ContactPassStops, StopWhileTwoSitesWaitForTheirRobotsEndsThePass)
{
    FakeService quick;
    test::ServeHomeOnlySite(quick, "info@quick.jp");
    FakeService slow;
    slow.Serve("/robots.txt", FakeReply::Failing(Fault::StallBeforeAnswer));
    ContactPassFolder folder;
    test::WriteHarvestCsv(
        folder.Input(),
        {{"早い店", quick.Url("/"), "G1"}, {"本店", slow.Url("/"), "G2"}, {"支店", slow.Url("/shiten/"), "G3"}});
    std::atomic<bool> stop{false};
    ShopLog first;
    first.stop = &stop;
    first.stopAfter = 1;
    ASSERT_EQ(RunWithLog(LocalContactJob(folder.Input()), first).result, ContactPassResult::Stopped);
    EXPECT_EQ(first.names, std::vector<std::string>{"早い店"});

    slow.ClearRoutes();
    test::ServeHomeOnlySite(slow, "info@slow.jp");
    slow.Serve("/shiten/", FakeReply::Html(200, "<a href=\"mailto:shiten@slow.jp\">支店</a>"));
    quick.ClearRequests();
    slow.ClearRequests();
    ShopLog second;
    ASSERT_EQ(RunWithLog(LocalContactJob(folder.Input()), second).result, ContactPassResult::Written);
    EXPECT_EQ(ContactStates(folder.Output()), (std::vector<std::string>{"取得済", "取得済", "取得済"}));
    EXPECT_EQ(quick.RequestCount(), 0u);
    EXPECT_EQ(slow.RequestsTo("/robots.txt").size(), 1u); // read once for both sites
    EXPECT_EQ(slow.RequestCount(), 3u);
}

} // namespace
} // namespace lumio
