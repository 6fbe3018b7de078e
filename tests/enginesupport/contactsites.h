// Shop sites and files of whole contact passes, shared by their tests and benchmark: the
// harvest CSV that lists the shops, plain shop sites on local services, the folder and job
// of a pass against them, the written contact CSV read back, and a progress that records
// the shops done (and may stop the pass).
#pragma once

#include "engine/contactpass/contactpass.h"
#include "fakeservice.h"
#include "tempdir.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lumio::test {

// The columns of the contact CSV, in order.
enum ContactColumn {
    kContactName,
    kContactPageUrl,
    kContactHomePage,
    kContactForm,
    kContactEmails,
    kContactSns,
    kContactRefusal,
    kContactState
};

// One listing of the harvest CSV (UTF-8).
struct ListedShop {
    std::string name;
    std::string homePage; // empty: the listing has no site
    std::string gid;      // the place id of its ページURL
};

// "https://map.example/place/?gid=<gid>": the ページURL of a listing.
std::string PlacePageUrl(std::string_view gid);

// The harvest CSV of `shops` as the harvest writes it (code page 932, every column, CR LF):
// 店舗名, ホームページ and ページURL filled in, the other columns empty.
std::string HarvestCsvOf(const std::vector<ListedShop>& shops);
void WriteHarvestCsv(const std::filesystem::path& file, const std::vector<ListedShop>& shops);

// The rows of a contact CSV after its header, each field in UTF-8. Throws std::runtime_error
// when the file is missing, its header is not the contact CSV's or a row is malformed.
std::vector<std::vector<std::string>> ReadContactCsv(const std::filesystem::path& file);

// A plain shop site: robots.txt that allows everything, a home page with a link to the
// contact page and a mailto: link to `mail`, and the contact page with its inquiry form.
void ServeShopSite(FakeService& site, const std::string& mail);
// The paths a visit of a ServeShopSite site asks for, in order.
std::vector<std::string> ShopSitePaths();
// The contact page of a ServeShopSite site.
std::string ShopSiteFormUrl(const FakeService& site);
// robots.txt that allows everything and a home page with a mailto: link to `mail`, nothing
// else: done a second after its visit starts.
void ServeHomeOnlySite(FakeService& site, const std::string& mail);

// A fresh folder with the input "shops.csv" and what a pass writes beside it.
struct ContactPassFolder {
    TempDir dir;
    std::string Input() const { return (dir / "shops.csv").string(); }
    std::filesystem::path Output() const { return dir / "shops_連絡先.csv"; }
    std::filesystem::path Journal() const { return dir / "shops_連絡先.csv.journal"; }
};

// A pass over `input` against local sites: the program's User-Agent, local sites allowed,
// today 2024-06-01, no history.
ContactPassJob LocalContactJob(const std::string& input);

// The 状態 column of every row of a contact CSV.
std::vector<std::string> ContactStates(const std::filesystem::path& output);

// Records what the pass reports; with `stop` set, raises it when `stopAfter` shops are done
// (0: as soon as the pass begins).
class ShopLog : public ContactProgress {
public:
    void Begin(int shops, int done) override;
    void ShopDone(int done, int shops, const std::string& name) override;

    std::atomic<bool>* stop = nullptr;
    int stopAfter = 0;

    int shops = -1;                 // as Begin gave them
    int doneBefore = -1;            // as Begin gave them
    std::vector<std::string> names; // the shops done, in the order reported
};

// RunContactPass with `log`, stopped by log.stop when it is set.
ContactPassOutcome RunWithLog(const ContactPassJob& job, ShopLog& log);

} // namespace lumio::test
