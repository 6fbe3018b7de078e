// Whole contact passes with the place history: what a place's site said recently is taken
// up without a request; a record as old as maxAgeDays, one of another ホームページ, one of a
// visit that got no answer, one dated after today, or maxAgeDays=0 make the pass visit the
// site again; and what a pass found is kept, dated, for the next one.
#include "contactsites.h"
#include "engine/contactpass/contactpass.h"
#include "engine/history/placehistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lumio {
namespace {

using test::FakeService;
using test::ListedShop;
using test::ShopLog;

using enum test::ContactColumn;

constexpr const char* kToday = "20240601"; // LocalContactJob's today

// What the history holds for a place before the pass, and whether the pass takes it up.
struct KeptCase {
    const char* name;
    const char* checkedOn;
    bool sameSite;
    const char* state;
    bool takenUp;
};

const std::vector<KeptCase> kKept = {
    {"RecentOfTheSameSite", "20240525", true, "取得済", true},
    {"OneDayYoungerThanMaxAge", "20240503", true, "取得済", true},
    {"AsOldAsMaxAge", "20240502", true, "取得済", false},
    {"OfAnotherHomePage", "20240530", false, "取得済", false},
    {"NoAnswerThen", "20240530", true, "応答なし", false},
    {"DatedAfterToday", "20240602", true, "取得済", false},
    {"RobotsDeniedThen", "20240530", true, "robots.txtで不可", true},
};

// The contacts the history says a place's site had; the sites themselves say otherwise.
KnownContacts Kept(const KeptCase& kept, const std::string& site)
{
    return {kept.sameSite ? site : "http://moto.example/",
            kept.checkedOn,
            "https://kept.example/form",
            {"kept@kept.example"},
            {"https://www.instagram.com/kept_shop/"},
            true,
            kept.state};
}

class ContactPassHistory : public testing::Test {
protected:
    ContactPassHistory()
    {
        job.historyFile = folder.dir / "history.db";
        job.maxAgeDays = 30;
    }

    // A site for each of `count` places, listed in the input.
    void ListSites(std::size_t count)
    {
        std::vector<ListedShop> shops;
        for (std::size_t k = 0; k < count; ++k) {
            sites.push_back(std::make_unique<FakeService>());
            test::ServeShopSite(*sites.back(), "info@mise-" + std::to_string(k) + ".jp");
            shops.push_back({"店" + std::to_string(k), sites.back()->Url("/"), "G" + std::to_string(k)});
        }
        test::WriteHarvestCsv(job.input, shops);
    }

    void Record(const std::vector<std::pair<std::string, KnownContacts>>& places)
    {
        PlaceHistory history = PlaceHistory::Open(job.historyFile);
        history.RecordContacts(places);
    }

    std::optional<KnownContacts> KeptFor(const std::string& placeId)
    {
        PlaceHistory history = PlaceHistory::Open(job.historyFile);
        return history.ContactsOf(placeId);
    }

    ContactPassOutcome RunPass()
    {
        ShopLog log;
        return test::RunWithLog(job, log);
    }

    test::ContactPassFolder folder;
    ContactPassJob job = test::LocalContactJob(folder.Input());
    std::vector<std::unique_ptr<FakeService>> sites;
};

TEST_F(ContactPassHistory, RecentContactsOfTheSameSiteAreTakenUp)
{
    ListSites(kKept.size());
    std::vector<std::pair<std::string, KnownContacts>> places;
    for (std::size_t k = 0; k < kKept.size(); ++k)
        places.push_back({"G" + std::to_string(k), Kept(kKept[k], sites[k]->Url("/"))});
    Record(places);

    const ContactPassOutcome outcome = RunPass();
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    const std::vector<std::vector<std::string>> rows = test::ReadContactCsv(folder.Output());
    ASSERT_EQ(rows.size(), kKept.size());
    int takenUp = 0;
    for (std::size_t k = 0; k < kKept.size(); ++k) {
        const KeptCase& kept = kKept[k];
        SCOPED_TRACE(kept.name);
        const std::string placeId = "G" + std::to_string(k);
        const std::optional<KnownContacts> after = KeptFor(placeId);
        ASSERT_TRUE(after);
        if (kept.takenUp) {
            ++takenUp;
            EXPECT_EQ(sites[k]->RequestCount(), 0u);
            EXPECT_EQ(rows[k][kContactEmails], "kept@kept.example");
            EXPECT_EQ(rows[k][kContactForm], "https://kept.example/form");
            EXPECT_EQ(rows[k][kContactSns], "https://www.instagram.com/kept_shop/");
            EXPECT_EQ(rows[k][kContactRefusal], "あり");
            EXPECT_EQ(rows[k][kContactState], kept.state);
            EXPECT_EQ(*after, Kept(kept, sites[k]->Url("/"))); // its date stays
        } else {
            EXPECT_EQ(sites[k]->RequestCount(), test::ShopSitePaths().size());
            const std::string mail = "info@mise-" + std::to_string(k) + ".jp";
            EXPECT_EQ(rows[k][kContactEmails], mail);
            EXPECT_EQ(rows[k][kContactState], "取得済");
            const KnownContacts found{
                sites[k]->Url("/"), kToday, test::ShopSiteFormUrl(*sites[k]), {mail}, {}, false, "取得済"};
            EXPECT_EQ(*after, found);
        }
    }
    EXPECT_EQ(outcome.account.reused, takenUp);
    EXPECT_EQ(outcome.account.visited, static_cast<int>(kKept.size()) - takenUp);
}

TEST_F(ContactPassHistory, MaxAgeZeroVisitsEverySite)
{
    ListSites(2);
    Record({{"G0", Kept(kKept[0], sites[0]->Url("/"))}, {"G1", Kept(kKept[0], sites[1]->Url("/"))}});
    job.maxAgeDays = 0;
    const ContactPassOutcome outcome = RunPass();
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    EXPECT_EQ(outcome.account.reused, 0);
    for (const auto& site : sites)
        EXPECT_EQ(site->RequestCount(), test::ShopSitePaths().size());
}

TEST_F(ContactPassHistory, NextPassTakesUpWhatThisOneFound)
{
    ListSites(2);
    ASSERT_EQ(RunPass().result, ContactPassResult::Written);
    const std::string first = test::ReadFileBytes(folder.Output());
    for (const auto& site : sites)
        site->ClearRequests();

    job.today = "20240610";
    const ContactPassOutcome outcome = RunPass();
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    EXPECT_EQ(outcome.account.reused, 2);
    EXPECT_EQ(test::ReadFileBytes(folder.Output()), first);
    for (const auto& site : sites)
        EXPECT_EQ(site->RequestCount(), 0u);
}

} // namespace
} // namespace lumio
