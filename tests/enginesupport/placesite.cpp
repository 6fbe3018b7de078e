#include "placesite.h"

#include "engine/service/postalcode.h"
#include "fixture.h"

#include <cstdio>

namespace lumio::test {

namespace {

constexpr std::string_view kCityMark = "CITY";
constexpr std::string_view kCategoryMark = "CAT";
constexpr std::string_view kGidMark = "G";
constexpr int kLetterCount = 3;

// The value of Letters() that follows `mark` in `text`, or -1.
int NumberAfter(std::string_view text, std::string_view mark)
{
    const std::size_t at = text.find(mark);
    if (at == std::string_view::npos || at + mark.size() + kLetterCount > text.size())
        return -1;
    int value = 0;
    for (int k = 0; k < kLetterCount; ++k) {
        const char c = text[at + mark.size() + static_cast<std::size_t>(k)];
        if (c < 'A' || c > 'Z')
            return -1;
        value = value * 26 + (c - 'A');
    }
    return value;
}

std::string GidOf(int place)
{
    return std::string(kGidMark) + Letters(place);
}

std::string AddressUtf8(int place)
{
    return "東京都千代田区" + GidOf(place) + "町1-2";
}

std::string PostalCodeOf(int place)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03d-%04d", 100 + place % 900, place % 10000);
    return text;
}

std::string TelOf(int place)
{
    return "03-0000-" + std::to_string(place);
}

} // namespace

std::string ReplyOf(const std::vector<int>& places)
{
    std::string reply = R"({"ResultInfo":{"Count":)" + std::to_string(places.size()) + R"(},"Feature":[)";
    for (std::size_t n = 0; n < places.size(); ++n) {
        reply += (n ? "," : "") + std::string(R"({"id":")") + std::to_string(n) + R"(","gid":")" + GidOf(places[n])
               + R"(","name":"ラーメン","coordinates":{"lon":139.7,"lat":35.6},"star":4,"review":1,"tel":"03-1",)"
               + R"("paypayFlag":true})";
    }
    return reply + "]}\n";
}

std::string Letters(int value)
{
    std::string letters(kLetterCount, 'A');
    for (int k = kLetterCount - 1; k >= 0; --k) {
        letters[static_cast<std::size_t>(k)] = static_cast<char>('A' + value % 26);
        value /= 26;
    }
    return letters;
}

PlaceSite::PlaceSite(SiteShape shape) : shape_(shape)
{
}

void PlaceSite::Install(FakeService& service)
{
    // Made here, not at construction, so a process that only runs the job holds no table.
    for (int place = 0; place < PlaceCount(); ++place)
        postalTargets_[PostalUrl("", PostalQueryPrefix(Sjis(AddressUtf8(place))))] = place;
    service.Handle("/", [this](const RecordedRequest&) { return Home(); });
    service.Handle("/proxy/search", [this](const RecordedRequest& request) { return Search(request); });
    service.HandlePrefix("/v3/place/", [this](const RecordedRequest& request) { return Detail(request); });
    service.Handle("/PostanWs.aspx", [this](const RecordedRequest& request) { return Postal(request); });
}

HarvestJob PlaceSite::Job(const std::filesystem::path& output) const
{
    HarvestJob job;
    job.outputPath = output;
    job.nodeTexts.push_back(" 麺");
    for (int category = 0; category < shape_.categories; ++category) {
        job.categoryIndexList += std::to_string(job.nodeTexts.size()) + ",";
        job.nodeTexts.push_back(" ラーメン" + std::string(kCategoryMark) + Letters(category));
    }
    job.area.ticked = {{0, "unused: the test window gives the area lines"}};
    return job;
}

std::vector<std::string> PlaceSite::AreaLines() const
{
    std::vector<std::string> lines;
    for (int city = 0; city < shape_.cities; ++city)
        lines.push_back(std::to_string(13100 + city) + ",東京都" + std::string(kCityMark) + Letters(city)
                        + "区,35.6,139.7");
    return lines;
}

ExpectedPlace PlaceSite::Place(int index) const
{
    ExpectedPlace place;
    place.gid = GidOf(index);
    place.name = Sjis("店") + place.gid;
    place.postalCode = Sjis("〒") + PostalCodeOf(index);
    place.address = Sjis(AddressUtf8(index));
    place.tel = TelOf(index);
    place.pageUrlPath = "/place?gid=" + place.gid;
    return place;
}

std::vector<ExpectedPlace> PlaceSite::Places() const
{
    std::vector<ExpectedPlace> places;
    for (int index = 0; index < PlaceCount(); ++index)
        places.push_back(Place(index));
    return places;
}

std::string PlaceSite::HomePage() const
{
    return R"(<!DOCTYPE html><html><head><script>window.__CONF__={"site":"map","eappid":"ID~home","ver":2)"
           R"(,"gid":"STALEHOME","name":"x","subs":[],"paypayFlag":true}</script></head>)"
           "\n<body></body></html>\n";
}

std::string PlaceSite::SearchReply(int search) const
{
    std::string reply = R"({"ResultInfo":{"Count":)" + std::to_string(shape_.placesPerSearch) + R"(},"Feature":[)";
    for (int n = 0; n < shape_.placesPerSearch; ++n) {
        const int place = search * shape_.placesPerSearch + n;
        if (n > 0)
            reply += ",";
        reply += R"({"id":")" + std::to_string(n) + R"(","gid":")" + GidOf(place)
               + R"(","name":"ラーメン","subs":[{"id":"s","name":"つけ麺"}],"description":"d",)"
               + R"("coordinates":{"lon":139.7,"lat":35.6},"star":4,"review":)" + std::to_string(place) + R"(,"tel":")"
               + TelOf(place) + R"(","paypayFlag":true})";
    }
    // A detail page's name key, for a detail step that would read this reply.
    reply += R"(],\"poi_name\":\"STALESEARCH\",\"end\":1})";
    return reply + "\n";
}

std::string PlaceSite::DetailPage(int place) const
{
    // The first line also reads as a postal reply and as a search record.
    return R"(<!--<ZipCode>STALE-DETAIL</ZipCode>,"gid":"STALEDETAIL","paypayFlag":true-->)"
           "\n<html><script>d=JSON.parse(\"{\\\"id\\\":1,\\\"poi_name\\\":\\\"店"
         + GidOf(place) + "\\\",\\\"address\\\":\\\"" + AddressUtf8(place)
         + "\\\",\\\"dataSource\\\":\\\"y\\\",\\\"end\\\":1}\")</script></html>\n";
}

std::string PlaceSite::PostalReply(int place) const
{
    return R"(<?xml version="1.0" encoding="utf-8"?><Results><ZipCode>)" + PostalCodeOf(place)
         + R"(</ZipCode></Results><!--,"gid":"STALEPOSTAL","paypayFlag":true,\"poi_name\":\"STALEPOSTAL\",-->)"
           "\n";
}

FakeReply PlaceSite::Home() const
{
    return homeOverride_ ? *homeOverride_ : FakeReply::Text(HomePage(), "text/html; charset=utf-8");
}

FakeReply PlaceSite::Search(const RecordedRequest& request) const
{
    const int city = NumberAfter(request.query, kCityMark);
    const int category = NumberAfter(request.query, kCategoryMark);
    if (city < 0 || city >= shape_.cities || category < 0 || category >= shape_.categories)
        return FakeReply::Text(R"({"ResultInfo":{"Count":0},"Feature":[]})");
    const int search = city * shape_.categories + category;
    if (const auto found = searchOverrides_.find(search); found != searchOverrides_.end())
        return found->second;
    return FakeReply::Text(SearchReply(search), "application/json; charset=utf-8");
}

FakeReply PlaceSite::Detail(const RecordedRequest& request) const
{
    const int place = NumberAfter(request.path, "/v3/place/" + std::string(kGidMark));
    if (place < 0 || place >= PlaceCount())
        return FakeReply::Html(404, "<html><body>not found</body></html>");
    if (const auto found = detailOverrides_.find(place); found != detailOverrides_.end())
        return found->second;
    return FakeReply::Text(DetailPage(place), "text/html; charset=utf-8");
}

FakeReply PlaceSite::Postal(const RecordedRequest& request) const
{
    const auto target = postalTargets_.find(request.target);
    if (target == postalTargets_.end())
        return FakeReply::Text(R"(<?xml version="1.0" encoding="utf-8"?><Results></Results>)");
    if (const auto found = postalOverrides_.find(target->second); found != postalOverrides_.end())
        return found->second;
    return FakeReply::Text(PostalReply(target->second), "text/xml; charset=utf-8");
}

bool PlaceSite::AnswersWithOverride(const std::string& url) const
{
    const std::size_t scheme = url.find("://");
    const std::size_t pathStart = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (pathStart == std::string::npos)
        return false;
    RecordedRequest request;
    request.target = url.substr(pathStart);
    const std::size_t question = request.target.find('?');
    request.path = request.target.substr(0, question);
    request.query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
    // The same routing as Install, with the override maps in place of the replies.
    if (request.path == "/")
        return homeOverride_.has_value();
    if (request.path == "/proxy/search") {
        const int city = NumberAfter(request.query, kCityMark);
        const int category = NumberAfter(request.query, kCategoryMark);
        return searchOverrides_.contains(city * shape_.categories + category);
    }
    if (request.path.starts_with("/v3/place/"))
        return detailOverrides_.contains(NumberAfter(request.path, "/v3/place/" + std::string(kGidMark)));
    if (request.path == "/PostanWs.aspx") {
        const auto target = postalTargets_.find(request.target);
        return target != postalTargets_.end() && postalOverrides_.contains(target->second);
    }
    return false;
}

} // namespace lumio::test
