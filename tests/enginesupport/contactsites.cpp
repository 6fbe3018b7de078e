#include "contactsites.h"

#include "common/codepage.h"
#include "engine/output/contactoutput.h"
#include "engine/output/csvreader.h"
#include "engine/output/csvwriter.h"
#include "tempdir.h"

#include <sstream>
#include <stdexcept>

namespace lumio::test {

std::string PlacePageUrl(std::string_view gid)
{
    return "https://map.example/place/?gid=" + std::string(gid);
}

std::string HarvestCsvOf(const std::vector<ListedShop>& shops)
{
    std::string text(CsvHeaderLine());
    text += "\r\n";
    for (const ListedShop& shop : shops) {
        PlaceRow row;
        row[kColName] = Utf8ToCp932(shop.name);
        row[kColHomePage] = Utf8ToCp932(shop.homePage);
        row[kColPageUrl] = Utf8ToCp932(PlacePageUrl(shop.gid));
        text += FormatCsvRow(row) + "\r\n";
    }
    return text;
}

void WriteHarvestCsv(const std::filesystem::path& file, const std::vector<ListedShop>& shops)
{
    WriteFileBytes(file, HarvestCsvOf(shops));
}

std::vector<std::vector<std::string>> ReadContactCsv(const std::filesystem::path& file)
{
    if (!std::filesystem::exists(file))
        throw std::runtime_error("no contact CSV at " + file.string());
    std::istringstream in(ReadFileBytes(file));
    CsvReader reader(in);
    CsvRecord record;
    if (!reader.Next(record) || record.bytes != ContactCsvHeaderLine() + "\r\n")
        throw std::runtime_error("not the contact CSV's header: " + file.string());
    std::vector<std::vector<std::string>> rows;
    while (reader.Next(record)) {
        std::vector<std::string>& row = rows.emplace_back();
        for (const std::string& field : record.fields)
            row.push_back(ToUTF8(field));
    }
    return rows;
}

void ServeShopSite(FakeService& site, const std::string& mail)
{
    site.Serve("/robots.txt", FakeReply::Text("User-agent: *\nDisallow:\n"));
    site.Serve("/", FakeReply::Html(200, "<html><body><h1>店舗のご案内</h1>"
                                         "<a href=\"/contact/\">お問い合わせ</a> <a href=\"mailto:"
                                             + mail + "\">メール</a></body></html>"));
    site.Serve("/contact/", FakeReply::Html(200, "<html><body><form action=\"/send\" method=\"post\">"
                                                 "<label for=n>お名前</label><input id=n name=name>"
                                                 "<label for=m>メールアドレス</label><input id=m name=email>"
                                                 "<label for=b>お問い合わせ内容</label><textarea id=b "
                                                 "name=body></textarea><button>送信</button></form>"
                                                 "</body></html>"));
}

std::vector<std::string> ShopSitePaths()
{
    return {"/robots.txt", "/", "/contact/"};
}

std::string ShopSiteFormUrl(const FakeService& site)
{
    return site.Url("/contact/");
}

void ServeHomeOnlySite(FakeService& site, const std::string& mail)
{
    site.Serve("/robots.txt", FakeReply::Text("User-agent: *\nDisallow:\n"));
    site.Serve("/", FakeReply::Html(200, "<p>ご予約: <a href=\"mailto:" + mail + "\">" + mail + "</a></p>"));
}

ContactPassJob LocalContactJob(const std::string& input)
{
    ContactPassJob job;
    job.input = input;
    job.fetch.userAgent = ContactUserAgent();
    job.fetch.allowPrivateSites = true;
    job.today = "20240601";
    return job;
}

std::vector<std::string> ContactStates(const std::filesystem::path& output)
{
    std::vector<std::string> states;
    for (const std::vector<std::string>& row : ReadContactCsv(output))
        states.push_back(row.at(kContactState));
    return states;
}

void ShopLog::Begin(int shopCount, int done)
{
    shops = shopCount;
    doneBefore = done;
    if (stop && stopAfter == 0)
        stop->store(true);
}

void ShopLog::ShopDone(int, int, const std::string& name)
{
    names.push_back(name);
    if (stop && stopAfter > 0 && static_cast<int>(names.size()) >= stopAfter)
        stop->store(true);
}

ContactPassOutcome RunWithLog(const ContactPassJob& job, ShopLog& log)
{
    std::atomic<bool> never{false};
    return RunContactPass(job, log, log.stop ? *log.stop : never);
}

} // namespace lumio::test
