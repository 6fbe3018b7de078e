#include "fakesites.h"

#include "fixture.h"

namespace lumio::test {

const std::string kKandaQuery =
    "inputWords=%E6%9D%B1%E4%BA%AC%E9%83%BD%E5%8D%83%E4%BB%A3%E7%94%B0%E5%8C%BA%E7%A5%9E%E7%94%B0";

void ServeTwoPlaces(FakeService& service)
{
    service.Serve("/", FakeReply::Text(Fixture("home.html")));
    service.Serve("/proxy/search", FakeReply::Text(Fixture("search_two.json")));
    service.Serve("/v3/place/G1", FakeReply::Text(Fixture("detail_full.html")));
    service.Serve("/v3/place/G2", FakeReply::Text(Fixture("detail_small.html")));
    const std::string first = Fixture("postal_first_line.xml");
    const std::string later = Fixture("postal_later_line.xml");
    service.Handle("/PostanWs.aspx", [=](const RecordedRequest& request) {
        return FakeReply::Text(request.query == kKandaQuery ? first : later);
    });
}

namespace {

std::string Listing(const std::string& gid)
{
    return R"({"id":"1","gid":")" + gid
         + R"(","name":"ラーメン","subs":[],"description":"d","coordinates":{"lon":139.7,"lat":35.6},"star":4,"review":1,"tel":"03-0000-0000","paypayFlag":true})";
}

std::string RecurringSearchReply(RecurringShape shape, int city)
{
    std::string reply =
        R"({"ResultInfo":{"Count":)" + std::to_string(shape.ownPlaces + shape.sharedPlaces) + R"(},"Feature":[)";
    for (int n = 0; n < shape.ownPlaces; ++n)
        reply += Listing("C" + std::to_string(city) + "P" + std::to_string(n)) + ",";
    for (int n = 0; n < shape.sharedPlaces; ++n)
        reply += Listing("S" + std::to_string(n)) + (n + 1 < shape.sharedPlaces ? "," : "");
    return reply + "]}\n";
}

// The digits of the id spelled as letters make the part of the address the postal
// query is made of.
std::string RecurringDetailPage(const std::string& gid)
{
    std::string area;
    for (char c : gid)
        area += c >= '0' && c <= '9' ? static_cast<char>('A' + (c - '0')) : c;
    return R"(<html><script>window.__DATA__={\"poi_name\":\")" + gid + R"(\",\"address\":\"東京都千代田区)" + area
         + R"(町1-2\",\"dataSource\":\"x\"}</script></html>)"
           "\n";
}

} // namespace

void ServeRecurringPlaces(FakeService& service, RecurringShape shape)
{
    service.Serve("/", FakeReply::Text(R"(<script>{"eappid":"ID~bench","ver":2}</script>)"
                                       "\n"));
    service.HandlePrefix("/proxy/search", [shape](const RecordedRequest& request) {
        const std::size_t at = request.query.find("City");
        return FakeReply::Text(RecurringSearchReply(shape, at == std::string::npos ? 0 : request.query[at + 4] - '0'));
    });
    service.HandlePrefix("/v3/place/", [](const RecordedRequest& request) {
        return FakeReply::Text(RecurringDetailPage(request.path.substr(request.path.rfind('/') + 1)));
    });
    service.Serve("/PostanWs.aspx", FakeReply::Text("<Results><ZipCode>101-0041</ZipCode></Results>\n"));
}

HarvestJob OneCategoryJob(const std::filesystem::path& output, int pairs, std::vector<std::string>& areaLines)
{
    HarvestJob job;
    job.outputPath = output;
    job.nodeTexts = {" M", " R"};
    job.categoryIndexList = "1,";
    for (int n = 0; n < pairs; ++n)
        areaLines.push_back("1" + std::to_string(n) + ",City" + std::to_string(n) + ",35,139");
    return job;
}

} // namespace lumio::test
