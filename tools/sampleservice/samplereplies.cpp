#include "samplereplies.h"

namespace lumio::sample {

namespace {

// A JSON string value, or null for an empty one. The sample holds no quote or backslash.
std::string JsonText(const std::string& value)
{
    return value.empty() ? "null" : "\"" + value + "\"";
}

// Inside the page's JSON.parse("...") every quote of the JSON is escaped and "/" in
// links is written "\/", as the service does.
std::string Key(const char* key)
{
    return std::string("\\\"") + key + "\\\":";
}

std::string EscapedText(const std::string& value)
{
    return value.empty() ? "null" : "\\\"" + value + "\\\"";
}

std::string EscapedLink(const std::string& url)
{
    std::string escaped;
    for (char c : url)
        escaped += c == '/' ? std::string("\\/") : std::string(1, c);
    return escaped;
}

std::string HoursText(const std::string& hours)
{
    std::string text;
    for (char c : hours)
        text += c == '|' ? std::string("\\u003cbr\\u003e") : std::string(1, c);
    return text;
}

std::string Links(const SamplePlace& place)
{
    const std::pair<const char*, const std::string*> links[] = {{"公式サイト", &place.site},
                                                                {"Instagram", &place.instagram},
                                                                {"Facebook", &place.facebook}};
    std::string json = Key("links") + "[";
    bool first = true;
    for (const auto& [label, url] : links) {
        if (url->empty())
            continue;
        json += first ? "" : ",";
        json += "{" + Key("label") + EscapedText(label) + "," + Key("url") + "\\\"" + EscapedLink(*url) + "\\\"}";
        first = false;
    }
    return json + "]";
}

std::string CheckList(const SamplePlace& place)
{
    std::string json = Key("checkList") + "[";
    for (std::size_t k = 0; k < place.features.size(); ++k) {
        json += k ? "," : "";
        json += "{" + Key("label") + EscapedText(place.features[k]) + "," + Key("code") + "\\\"f"
              + std::to_string(k + 1) + "\\\"}";
    }
    return json + "]";
}

} // namespace

std::string HomePage()
{
    return "<!DOCTYPE html><html><head><script>window.__CONF__={\"site\":\"map\",\"eappid\":\"sample-demo-0001\","
           "\"ver\":2}</script></head>\n<body></body></html>\n";
}

std::string SearchReply(const std::vector<const SamplePlace*>& places)
{
    const std::string count = std::to_string(places.size());
    std::string json = "{\"ResultInfo\":{\"Count\":" + count + ",\"Total\":" + count + "},\"Feature\":[";
    for (std::size_t k = 0; k < places.size(); ++k) {
        const SamplePlace& p = *places[k];
        json += k ? "," : "";
        json += "{\"id\":\"" + std::to_string(p.id) + "\",\"gid\":\"" + p.gid + "\",\"name\":\"" + p.genre
              + "\",\"subs\":[";
        for (std::size_t s = 0; s < p.subs.size(); ++s)
            json += (s ? ",{\"id\":\"s" : "{\"id\":\"s") + std::to_string(s + 1) + "\",\"name\":\"" + p.subs[s] + "\"}";
        json += "],\"description\":\"" + p.catchCopy + "\",\"coordinates\":{\"lon\":" + p.lon + ",\"lat\":" + p.lat
              + "},\"star\":" + p.star + ",\"review\":" + p.review + ",\"tel\":" + JsonText(p.tel)
              + ",\"paypayFlag\":" + (p.payPay ? "true" : "false") + "}";
    }
    return json + "]}\n";
}

std::string PlaceDetailPage(const SamplePlace& p)
{
    std::string data = "{" + Key("id") + std::to_string(p.id) + "," + Key("poi_name") + EscapedText(p.name) + ","
                     + Key("address") + EscapedText(p.address) + "," + Key("closingInfo") + "null,"
                     + Key("nearestStation") + EscapedText(p.station) + "," + Key("catchCopy")
                     + EscapedText(p.catchCopy) + "," + Key("description") + EscapedText(p.description) + ","
                     + Key("businessHoursText") + EscapedText(HoursText(p.hours)) + "," + Key("holidayText")
                     + EscapedText(p.holiday) + "," + Links(p) + "," + Key("lunchBudget") + EscapedText(p.lunchBudget)
                     + "," + Key("dinnerBudget") + EscapedText(p.dinnerBudget) + "," + CheckList(p) + ","
                     + Key("dataSource") + "\\\"sample\\\"," + Key("end") + "1}";
    return "<!DOCTYPE html><html><head><title>" + p.name
         + "</title></head><body>\n<script>window.__PLACE__=JSON.parse(\"" + data + "\")</script>\n</body></html>\n";
}

std::string PostalReply(const std::string& town, const std::string& zip)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Results>";
    if (!zip.empty())
        xml += "<ZipCode>" + zip + "</ZipCode><Address>" + town + "</Address>";
    return xml + "</Results>\r\n";
}

std::string PlacePage(const SamplePlace& p)
{
    return "<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\"><title>" + p.name
         + "</title></head><body><h1>" + p.name + "</h1><p>" + p.address + "</p><p>" + p.description
         + "</p><p>（サンプルのサービスが作った架空の店舗です）</p></body></html>\n";
}

} // namespace lumio::sample
