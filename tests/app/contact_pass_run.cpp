#include "contact_pass_run.h"

#include "common/codepage.h"
#include "common/profile.h"
#include "engine/contactpass/contactjournal.h"
#include "engine/output/contactoutput.h"
#include "tempdir.h"

#include <QTest>
#include <QToolButton>

#include <stdexcept>

namespace lumio::test {
namespace {

// The shop's home page: an e-mail address and a link to its contact page.
constexpr char kHomePage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>麺屋 一</title></head>
<body><h1>麺屋 一 本店</h1><p>ご予約: <a href="mailto:yoyaku@men-ichi.jp">yoyaku@men-ichi.jp</a></p>
<p><a href="/contact">お問い合わせ</a></p></body></html>)";

// The contact page: an inquiry form.
constexpr char kContactPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>お問い合わせ</title></head>
<body><form action="/send" method="post" id="inquiry">
<label for="n">お名前</label><input id="n" name="name">
<label for="m">メールアドレス</label><input id="m" type="email" name="email">
<label for="b">お問い合わせ内容</label><textarea id="b" name="message"></textarea>
<button type="submit">送信</button></form></body></html>)";

// The first place's page with its 公式サイト link at `siteUrl` instead. The link is written
// plainly, "/" not escaped: the ホームページ column then holds the address as it is.
std::string DetailLinkingTo(const std::string& siteUrl)
{
    std::string detail = Fixture("detail_full.html");
    const std::string link = R"(https:\/\/example.jp\/)";
    const std::size_t at = detail.find(link);
    if (at == std::string::npos)
        throw std::runtime_error("no site link in the fixture");
    detail.replace(at, link.size(), siteUrl);
    return detail;
}

QString UrlOf(const FakeService& service, const char* path)
{
    return QString::fromStdString(service.Url(path));
}

} // namespace

void ShopSite::Serve(bool stallHome)
{
    service.ClearRoutes();
    service.Serve("/robots.txt", FakeReply::Text("User-agent: *\nAllow: /\n"));
    service.Serve("/", stallHome ? FakeReply::Failing(Fault::StallBeforeAnswer)
                                 : FakeReply::Text(kHomePage, "text/html; charset=utf-8"));
    service.Serve("/contact", FakeReply::Text(kContactPage, "text/html; charset=utf-8"));
}

QStringList ShopSite::Paths() const
{
    QStringList paths;
    for (const RecordedRequest& request : service.Requests())
        paths << QString::fromStdString(request.path);
    return paths;
}

MainWindow& PassRun::Prepare(bool contacts)
{
    run.service.Serve("/", FakeReply::Text(Fixture("home.html")));
    run.service.Serve("/proxy/search", FakeReply::Text(Fixture("search_two.json")));
    run.service.Serve("/v3/place/G1", FakeReply::Text(DetailLinkingTo(site.service.Url("/"))));
    run.service.Serve("/v3/place/G2", FakeReply::Text(Fixture("detail_small.html")));
    run.service.Serve("/PostanWs.aspx", FakeReply::Text(Fixture("postal_first_line.xml")));
    MainWindow& w = run.Start();
    WriteProfileString(run.window.SettingsFile(), "Service", "AllowPrivateSites", "1");
    RunOptions options;
    options.contacts = contacts;
    run.window.shell.optionsAnswer = options;
    QTest::mouseClick(w.btnOptions, Qt::LeftButton);
    run.Tick({kHokkaido}, {kRamen});
    output = run.AnswerSaveAs(QStringLiteral("shops.csv")).toStdString();
    return w;
}

std::string PassRun::ContactCsv() const
{
    return ContactOutputPath(output);
}

std::string PassRun::Journal() const
{
    return ContactJournalPath(ContactCsv());
}

QStringList PassRun::CsvLines() const
{
    const std::string bytes = ReadFileBytes(ContactCsv());
    QStringList lines = QString::fromStdString(ToUTF8(bytes)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList PassRun::ExpectedCsvLines() const
{
    return {QStringLiteral("\"店舗名\",\"ページURL\",\"ホームページ\",\"問い合わせフォーム\",\"メールアドレス\","
                           "\"SNS\",\"営業お断り\",\"状態\""),
            QStringLiteral("\"麺屋 一 本店\",\"%1\",\"%2\",\"%3\",\"yoyaku@men-ichi.jp\",\"\",\"\",\"取得済\"")
                .arg(UrlOf(run.service, "/place?gid=G1"), UrlOf(site.service, "/"), UrlOf(site.service, "/contact")),
            QStringLiteral("\"中華 二\",\"%1\",\"\",\"\",\"\",\"\",\"\",\"サイトなし\"")
                .arg(UrlOf(run.service, "/place?gid=G2"))};
}

QStringList Texts(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(std::filesystem::path(path));
}

QStringList Captions(const std::vector<MessageBoxRequest>& messages, std::size_t from)
{
    QStringList captions;
    for (std::size_t k = from; k < messages.size(); ++k)
        captions << messages[k].caption;
    return captions;
}

} // namespace lumio::test
