// Whole contact passes against sites that test its manners: redirects to another host or a
// refused path, one server under two names, a busy host beside idle ones, credentials in a
// ホームページ cell.
#include "contactsites.h"
#include "engine/contactpass/contactpass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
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
using enum test::ContactColumn;
using Clock = std::chrono::steady_clock;

std::vector<std::string> PathsAsked(const FakeService& site)
{
    std::vector<std::string> paths;
    for (const RecordedRequest& request : site.Requests())
        paths.push_back(request.path);
    return paths;
}

std::map<std::string, std::vector<std::string>> RowsByName(const std::filesystem::path& output)
{
    std::map<std::string, std::vector<std::string>> rows;
    for (std::vector<std::string>& row : test::ReadContactCsv(output))
        rows[row.at(kContactName)] = std::move(row);
    return rows;
}

const std::string kAllowAll = "User-agent: *\nDisallow:\n";
const std::string kPrivate = "User-agent: *\nDisallow: /private/\n";

TEST(ContactPassManners, EveryRedirectHopObeysTheRobotsTxtOfItsOrigin)
{
    FakeService closed; // the host three sites send their visitors to: it refuses everything
    closed.Serve("/robots.txt", FakeReply::Text("User-agent: *\nDisallow: /\n"));
    closed.Serve("/", FakeReply::Html(200, "<p>info@closed.jp</p>"));
    std::vector<std::unique_ptr<FakeService>> movers;
    std::vector<ListedShop> shops;
    for (int k = 0; k < 3; ++k) {
        movers.push_back(std::make_unique<FakeService>());
        movers.back()->Serve("/robots.txt", FakeReply::Text(kAllowAll));
        movers.back()->Serve("/", FakeReply::Redirect(closed.Url("/")));
        shops.push_back({"Mover" + std::to_string(k), movers.back()->Url("/"), "G-M" + std::to_string(k)});
    }
    FakeService inward; // "/" leads into its own refused folder
    inward.Serve("/robots.txt", FakeReply::Text(kPrivate));
    inward.Serve("/", FakeReply::Redirect("/private/home"));
    inward.Serve("/private/home", FakeReply::Html(200, "<p>secret@inward.jp</p>"));
    shops.push_back({"Inward", inward.Url("/"), "G-I"});
    FakeService contactInward; // its contact link leads into its refused folder
    contactInward.Serve("/robots.txt", FakeReply::Text(kPrivate));
    contactInward.Serve("/", FakeReply::Html(200, "<p><a href=\"/contact/\">お問い合わせ</a></p>"));
    contactInward.Serve("/contact/", FakeReply::Redirect("/private/contact"));
    contactInward.Serve("/private/contact", FakeReply::Html(200, "<p>secret@contact-inward.jp</p>"));
    shops.push_back({"ContactInward", contactInward.Url("/"), "G-C"});

    test::ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(), shops);
    test::ShopLog log;
    const ContactPassOutcome outcome = test::RunWithLog(test::LocalContactJob(folder.Input()), log);
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    auto rows = RowsByName(folder.Output());

    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(rows["Mover" + std::to_string(k)][kContactState], "robots.txtで不可") << k;
        EXPECT_EQ(rows["Mover" + std::to_string(k)][kContactEmails], "") << k;
    }
    EXPECT_EQ(PathsAsked(closed), std::vector<std::string>{"/robots.txt"});
    EXPECT_EQ(rows["Inward"][kContactState], "robots.txtで不可");
    EXPECT_EQ(rows["Inward"][kContactEmails], "");
    EXPECT_EQ(PathsAsked(inward), (std::vector<std::string>{"/robots.txt", "/"}));
    // The home page was read as allowed; the contact page behind the refused hop is not.
    EXPECT_EQ(rows["ContactInward"][kContactState], "連絡先なし");
    EXPECT_EQ(rows["ContactInward"][kContactEmails], "");
    EXPECT_EQ(PathsAsked(contactInward), (std::vector<std::string>{"/robots.txt", "/", "/contact/"}));
}

// A local site that notes when each request came, in one order over several sites.
struct TimedSite {
    std::mutex mutex;
    std::vector<Clock::time_point> arrivals;
    FakeService service; // last: stopped before what its handler writes to goes

    explicit TimedSite(std::function<FakeReply(const RecordedRequest&)> reply)
    {
        service.HandlePrefix("/", [this, reply](const RecordedRequest& request) {
            {
                std::lock_guard lock(mutex);
                arrivals.push_back(Clock::now());
            }
            return reply(request);
        });
    }
};

FakeReply HomeOnly(const RecordedRequest& request)
{
    if (request.path == "/robots.txt")
        return FakeReply::Text(kAllowAll);
    return FakeReply::Html(200, "<p>mail: info@shop" + std::to_string(request.path.size()) + ".jp</p>");
}

TEST(ContactPassManners, TwoNamesOfOneServerShareItsPause)
{
    TimedSite site(HomeOnly);
    const std::string port = std::to_string(site.service.Port());
    test::ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(), {{"ByNumber", "http://127.0.0.1:" + port + "/", "G1"},
                                           {"ByName", "http://localhost:" + port + "/", "G2"}});
    test::ShopLog log;
    const ContactPassOutcome outcome = test::RunWithLog(test::LocalContactJob(folder.Input()), log);
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    EXPECT_EQ(test::ContactStates(folder.Output()), (std::vector<std::string>{"取得済", "取得済"}));
    std::lock_guard lock(site.mutex);
    ASSERT_EQ(site.arrivals.size(), 4u); // robots.txt and the home page under each name
    std::sort(site.arrivals.begin(), site.arrivals.end());
    for (std::size_t k = 1; k < site.arrivals.size(); ++k)
        EXPECT_GE(site.arrivals[k] - site.arrivals[k - 1], std::chrono::milliseconds(1000)) << k;
}

TEST(ContactPassManners, ABusyHostHoldsNoWorkerFromTheIdleOnes)
{
    std::atomic<int> sequence{0};
    std::mutex mutex;
    std::vector<int> busyHomes;           // the order numbers of the busy host's home pages
    std::map<std::string, int> idleHomes; // by idle site: the order number of its home page
    FakeService busy;
    busy.HandlePrefix("/", [&](const RecordedRequest& request) {
        const int at = sequence.fetch_add(1);
        if (request.path != "/robots.txt") {
            std::lock_guard lock(mutex);
            busyHomes.push_back(at);
        }
        return HomeOnly(request);
    });
    std::vector<std::unique_ptr<FakeService>> idle;
    std::vector<ListedShop> shops;
    for (int k = 0; k < 6; ++k)
        shops.push_back(
            {"Busy" + std::to_string(k), busy.Url("/s" + std::to_string(k) + "/"), "G-B" + std::to_string(k)});
    for (int k = 0; k < 2; ++k) {
        idle.push_back(std::make_unique<FakeService>());
        const std::string name = "Idle" + std::to_string(k);
        idle.back()->HandlePrefix("/", [&, name](const RecordedRequest& request) {
            const int at = sequence.fetch_add(1);
            if (request.path != "/robots.txt") {
                std::lock_guard lock(mutex);
                idleHomes[name] = at;
            }
            return HomeOnly(request);
        });
        shops.push_back({name, idle.back()->Url("/"), "G-" + name});
    }
    test::ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(), shops);
    ContactPassJob job = test::LocalContactJob(folder.Input());
    job.originsAtOnce = 1; // one request at a time, and fewer workers than the busy host's sites
    test::ShopLog log;
    const ContactPassOutcome outcome = test::RunWithLog(job, log);
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    EXPECT_EQ(test::ContactStates(folder.Output()), std::vector<std::string>(8, "取得済"));
    idle.clear();
    std::lock_guard lock(mutex);
    ASSERT_EQ(busyHomes.size(), 6u);
    ASSERT_EQ(idleHomes.size(), 2u);
    // The idle hosts' pages do not wait behind the busy host's: both come before its third.
    for (const auto& [name, at] : idleHomes)
        EXPECT_LT(at, busyHomes[2]) << name;
}

TEST(ContactPassManners, CredentialsInTheHomePageAreNeitherSentNorWritten)
{
    FakeService site;
    test::ServeHomeOnlySite(site, "info@guarded.jp");
    const std::string port = std::to_string(site.Port());
    test::ContactPassFolder folder;
    test::WriteHarvestCsv(folder.Input(), {{"Guarded", "http://user:secret@127.0.0.1:" + port + "/", "G1"},
                                           {"Escaped", "http:\\/\\/shop:pw@localhost:" + port + "\\/", "G2"}});
    test::ShopLog log;
    const ContactPassOutcome outcome = test::RunWithLog(test::LocalContactJob(folder.Input()), log);
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    auto rows = RowsByName(folder.Output());
    EXPECT_EQ(rows["Guarded"][kContactHomePage], "http://127.0.0.1:" + port + "/");
    EXPECT_EQ(rows["Guarded"][kContactState], "取得済");
    EXPECT_EQ(rows["Escaped"][kContactHomePage], "http:\\/\\/localhost:" + port + "\\/");
    EXPECT_EQ(rows["Escaped"][kContactState], "取得済");
    ASSERT_EQ(site.RequestCount(), 4u);
    for (const RecordedRequest& request : site.Requests())
        EXPECT_FALSE(request.Header("Authorization")) << request.path;
    EXPECT_EQ(test::ReadFileBytes(folder.Output()).find("secret"), std::string::npos);
}

} // namespace
} // namespace lumio
