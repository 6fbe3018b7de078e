// Whole contact passes over local shop sites: one pass over the table of sites
// (contactpasstable.h), each on its own origin, and the row each listing gets, the pages
// each site was asked for, the listings that need no visit, the account, the program's
// User-Agent and the pause between two requests to one origin.
#include "contactpasstable.h"
#include "contactsites.h"
#include "engine/contactpass/contactpass.h"
#include "engine/output/contactoutput.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumio {
namespace {

using test::FakeReply;
using test::FakeService;
using test::ListedShop;
using test::RecordedRequest;
using Clock = std::chrono::steady_clock;

using test::SiteCase;
using enum test::ContactColumn;

// A local site that serves its case's pages and notes when each request came.
struct LocalSite {
    std::mutex mutex;
    std::vector<Clock::time_point> arrivals;
    std::chrono::milliseconds pause;
    FakeService service; // last: stopped before what its handler writes to goes

    explicit LocalSite(const SiteCase& site) : pause(site.pause)
    {
        service.HandlePrefix("/", [this, pages = site.pages](const RecordedRequest& request) {
            {
                std::lock_guard lock(mutex);
                arrivals.push_back(Clock::now());
            }
            const auto page = pages.find(request.path);
            return page == pages.end() ? FakeReply::Html(404, "") : page->second;
        });
    }
};

// One pass over every site of the table and the listings that need no visit; the tests of
// this suite look at what it left.
struct TableRun {
    test::TempDir dir;
    std::vector<SiteCase> table = test::ContactSiteTable();
    std::vector<std::unique_ptr<LocalSite>> sites;
    std::unique_ptr<LocalSite> shared; // listed by two places
    test::ShopLog log;
    ContactPassOutcome outcome;
    std::map<std::string, std::vector<std::string>> rows; // by 店舗名
    std::vector<std::string> listed;                      // the 店舗名 of the input, in order
    std::vector<std::string> written;                     // the 店舗名 of the output, in order

    TableRun()
    {
        std::vector<ListedShop> shops;
        for (const SiteCase& site : table) {
            sites.push_back(std::make_unique<LocalSite>(site));
            shops.push_back({site.name, sites.back()->service.Url("/"), std::string("G-") + site.name});
        }
        shared = std::make_unique<LocalSite>(table.front());
        shops.push_back({"ChainShopEast", shared->service.Url("/"), "G-East"});
        shops.push_back({"ChainShopWest", shared->service.Url("/"), "G-West"});
        shops.push_back({"WithoutSite", "", "G-None"});
        shops.push_back({"InstagramOnly", "https://www.instagram.com/umi_sushi/", "G-Insta"});
        test::WriteHarvestCsv(dir / "shops.csv", shops);
        for (const ListedShop& shop : shops)
            listed.push_back(shop.name);

        ServiceHosts hosts;
        hosts.AllowPrivateSites = true;
        const ContactPassJob job = MakeContactPassJob((dir / "shops.csv").string(), hosts, {}, 30);
        const std::atomic<bool> stop{false};
        outcome = RunContactPass(job, log, stop);
        for (std::vector<std::string>& row : test::ReadContactCsv(dir / "shops_連絡先.csv")) {
            written.push_back(row.at(kContactName));
            rows[row.at(kContactName)] = std::move(row);
        }
    }
};

class ContactPassSites : public testing::Test {
protected:
    static void SetUpTestSuite() { run_ = new TableRun; }
    static void TearDownTestSuite()
    {
        delete run_;
        run_ = nullptr;
    }

    void SetUp() override { ASSERT_EQ(run_->outcome.result, ContactPassResult::Written) << run_->outcome.message; }

    static const std::vector<std::string>& RowOf(const std::string& name)
    {
        static const std::vector<std::string> none;
        const auto row = run_->rows.find(name);
        EXPECT_NE(row, run_->rows.end()) << name;
        return row == run_->rows.end() ? none : row->second;
    }

    static TableRun* run_;
};

TableRun* ContactPassSites::run_ = nullptr;

std::string WithOrigin(std::string text, const FakeService& site)
{
    if (const std::size_t at = text.find("{site}"); at != std::string::npos)
        text.replace(at, 6, site.Origin());
    return text;
}

std::vector<std::string> PathsAsked(const FakeService& site)
{
    std::vector<std::string> paths;
    for (const RecordedRequest& request : site.Requests())
        paths.push_back(request.path);
    return paths;
}

TEST_F(ContactPassSites, EachSiteGivesItsRowFromItsOwnPages)
{
    for (std::size_t k = 0; k < run_->table.size(); ++k) {
        const SiteCase& want = run_->table[k];
        const FakeService& site = run_->sites[k]->service;
        SCOPED_TRACE(want.name);
        const std::vector<std::string>& row = RowOf(want.name);
        ASSERT_EQ(row.size(), 8u);
        EXPECT_EQ(row[kContactPageUrl], test::PlacePageUrl(std::string("G-") + want.name));
        EXPECT_EQ(row[kContactHomePage], site.Url("/"));
        EXPECT_EQ(row[kContactForm], WithOrigin(want.form, site));
        EXPECT_EQ(row[kContactEmails], want.emails);
        EXPECT_EQ(row[kContactSns], want.sns);
        EXPECT_EQ(row[kContactRefusal], want.refusal);
        EXPECT_EQ(row[kContactState], want.state);
        EXPECT_EQ(PathsAsked(site), want.requested);
    }
}

TEST_F(ContactPassSites, ListingsWithoutTheirOwnSiteAreNotVisited)
{
    const std::vector<std::string>& none = RowOf("WithoutSite");
    ASSERT_EQ(none.size(), 8u);
    EXPECT_EQ(none[kContactState], "サイトなし");
    EXPECT_EQ(none[kContactHomePage], "");
    const std::vector<std::string>& insta = RowOf("InstagramOnly");
    ASSERT_EQ(insta.size(), 8u);
    EXPECT_EQ(insta[kContactState], "サイトなし");
    EXPECT_EQ(insta[kContactSns], "https://www.instagram.com/umi_sushi/");
    EXPECT_EQ(insta[kContactForm], "");

    // Two places of one chain share a site: one visit fills both rows.
    const std::vector<std::string>& east = RowOf("ChainShopEast");
    const std::vector<std::string>& west = RowOf("ChainShopWest");
    ASSERT_EQ(east.size(), 8u);
    ASSERT_EQ(west.size(), 8u);
    EXPECT_EQ(east[kContactState], "取得済");
    EXPECT_EQ(east[kContactForm], run_->shared->service.Url("/contact/"));
    for (int column : {kContactHomePage, kContactForm, kContactEmails, kContactSns, kContactRefusal, kContactState})
        EXPECT_EQ(east[column], west[column]) << column;
    EXPECT_EQ(PathsAsked(run_->shared->service), (std::vector<std::string>{"/robots.txt", "/", "/contact/"}));
}

TEST_F(ContactPassSites, EveryListingHasItsRowInOrderAndTheAccountCountsThem)
{
    EXPECT_EQ(run_->written, run_->listed);
    const ContactAccount& account = run_->outcome.account;
    EXPECT_EQ(account.shops, static_cast<int>(run_->table.size()) + 4);
    EXPECT_EQ(account.sites, static_cast<int>(run_->table.size()) + 2);
    int visited = 1; // the chain's site
    int forms = 2;   // the chain's two rows
    int addresses = 2;
    int robotsDenied = 0;
    int noAnswer = 0;
    int refusals = 0;
    for (const SiteCase& site : run_->table) {
        visited += std::count(site.requested.begin(), site.requested.end(), "/") > 0 ? 1 : 0;
        forms += site.form.empty() ? 0 : 1;
        addresses += site.emails.empty() ? 0 : 1;
        robotsDenied += site.state == "robots.txtで不可" ? 1 : 0;
        noAnswer += site.state == "応答なし" ? 1 : 0;
        refusals += site.refusal.empty() ? 0 : 1;
    }
    EXPECT_EQ(account.visited, visited);
    EXPECT_EQ(account.robotsDenied, robotsDenied);
    EXPECT_EQ(account.noAnswer, noAnswer);
    EXPECT_EQ(account.refusals, refusals);
    EXPECT_EQ(account.forms, forms);
    EXPECT_EQ(account.addresses, addresses);
    EXPECT_TRUE(account.complete);
    EXPECT_FALSE(account.resumable);
    EXPECT_EQ(run_->log.shops, account.shops);
    EXPECT_EQ(run_->log.names.size(), static_cast<std::size_t>(account.shops));
    EXPECT_FALSE(std::filesystem::exists(run_->dir / "shops_連絡先.csv.journal"));
}

TEST_F(ContactPassSites, EveryRequestCarriesTheAgentAndWaitsForItsOrigin)
{
    EXPECT_EQ(ContactUserAgent().rfind("lumiomap/", 0), 0u);
    std::vector<LocalSite*> all{run_->shared.get()};
    for (const auto& site : run_->sites)
        all.push_back(site.get());
    for (LocalSite* site : all) {
        for (const RecordedRequest& request : site->service.Requests())
            EXPECT_EQ(request.Header("User-Agent").value_or(""), ContactUserAgent()) << request.path;
        // A request ends after the service answered it, and the next one to its origin
        // waits a second (or the site's crawl delay) from that end.
        std::lock_guard lock(site->mutex);
        for (std::size_t k = 1; k < site->arrivals.size(); ++k)
            EXPECT_GE(site->arrivals[k] - site->arrivals[k - 1], site->pause)
                << site->service.Origin() << " request " << k;
    }
}

} // namespace
} // namespace lumio
