// Writes the report page of a rich made-up run to the path given, for the check of the
// page in a real browser (and the picture in the README): six wards of Tokyo by three
// categories, pairs at the cap, a history with a predecessor, a shop name that tries to
// be markup, six hundred places around the wards' centres, some of them new or changed,
// and a few no longer listed. With --large: the page of a large run, 50 cities of three
// prefectures by 20 categories with long names, for the check that its table stays
// readable.
#include "common/codepage.h"
#include "engine/report/reportpage.h"
#include "placerows.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>

namespace {

using namespace lumio;
using test::PlaceRowOf;

ReportInput SampleInput()
{
    ReportInput input;
    input.outputName = "東京6区_飲食.csv";
    input.generatedAt = "2024/06/01 18:42:07";
    input.categories = {"カフェ", "ラーメン", "居酒屋"};
    input.cities = {{"千代田区", 35.6940, 139.7536}, {"中央区", 35.6707, 139.7720}, {"港区", 35.6581, 139.7516},
                    {"新宿区", 35.6938, 139.7034},   {"文京区", 35.7081, 139.7524}, {"渋谷区", 35.6619, 139.7041}};
    RunAccount& account = input.account;
    account.output = "/home/user/データ/東京6区_飲食.csv";
    account.pairsDone = account.pairsTotal = 18;
    account.placesFound = 655;
    account.rowsWritten = account.rowsInFile = 598;
    account.requests = {1, 24, 610, 140};
    account.unanswered = {0, 1, 2, 0};
    account.pausedSeconds = 40;
    account.elapsedSeconds = 2456.7;
    account.unconvertible = 2;
    account.unconvertibleSpots = {{131, "店舗名"}, {402, "住所"}};
    account.placePagesReused = 12;
    account.postalAnswersReused = 85;
    account.duplicatesPassedOver = 57;
    account.complete = true;
    std::mt19937 random(11);
    for (std::size_t city = 0; city < input.cities.size(); ++city)
        for (std::size_t category = 0; category < input.categories.size(); ++category) {
            const bool capped = (city + category) % 3 == 0;
            const int listings = capped ? 40 : 8 + static_cast<int>(random() % 30);
            account.coverage.Add(CoveredPair{input.cities[city].name,
                                             input.categories[category],
                                             {listings,
                                              capped ? 3 : 0,
                                              capped ? static_cast<int>(random() % 20) : 0,
                                              capped && city == 3,
                                              TownSplit::None,
                                              0,
                                              0,
                                              {}}});
        }
    HistoryAccount& history = account.history;
    history.file = "/home/user/.local/share/lumiomap/history.db";
    history.used = history.recorded = history.compared = true;
    history.predecessor = "2024/05/01 09:12:40";
    history.newPlaces = 14;
    history.changed = 3;
    history.notListed = 2;
    for (const char* kind : {"_新規.csv", "_変更.csv", "_未掲載.csv"})
        history.differenceFiles.push_back("/home/user/データ/東京6区_飲食" + std::string(kind));
    input.addedSample = {PlaceRowOf("<script>alert(1)</script>\"&' 珈琲店", "東京都千代田区神田1-2-3", "03-1111-2222"),
                         PlaceRowOf("麺処 さくら", "東京都新宿区西新宿2-4-1", "03-3333-4444"),
                         PlaceRowOf("居酒屋 まるや", "東京都港区芝5-6-7", "")};
    PlaceRow hours = PlaceRowOf("らーめん 大将", "東京都中央区銀座4-1-2", "03-7777-8888");
    PlaceRow hoursBefore = hours;
    hours[kColHours] = Utf8ToCp932("11:00～22:00");
    hoursBefore[kColHours] = Utf8ToCp932("11:00～21:00");
    input.changedSample = {{PlaceRowOf("喫茶 ひだまり", "東京都文京区本郷3-1-1", "03-5555-6666"),
                            {kColAddress, kColTel},
                            "2024/05/01",
                            PlaceRowOf("喫茶 ひだまり", "東京都文京区本郷2-9-9", "03-5555-0000")},
                           {hours, {kColHours}, "2024/05/01", hoursBefore}};
    input.notListedSample = {{PlaceRowOf("旧・茶房 こもれび", "東京都渋谷区道玄坂1-9", ""), "2024/05/01"}};
    std::normal_distribution<double> spread(0, 0.008);
    for (int place = 0; place < 600; ++place) {
        const ReportCity& city = input.cities[place % input.cities.size()];
        ReportPlace shop(*city.latitude + spread(random), *city.longitude + spread(random),
                         place % 41 == 0 ? -1 : (place / 7) % 3);
        shop.name = "店舗 " + std::to_string(place + 1);
        shop.address = "東京都" + city.name + "1-" + std::to_string(place + 1);
        shop.ownCategory = "飲食店";
        shop.mark = place % 43 == 0 ? PlaceMark::New : place % 200 == 7 ? PlaceMark::Changed : PlaceMark::None;
        input.places.push_back(shop);
    }
    ReportPlace gone(35.7001, 139.7300, -1);
    gone.name = "旧・茶房 こもれび";
    gone.address = "東京都渋谷区道玄坂1-9";
    gone.mark = PlaceMark::NotListed;
    input.places.push_back(gone);
    input.places.push_back({0, 0, 0}); // a row without coordinates
    return input;
}

// 50 cities (of three prefectures) by 20 categories, names as long as the service's.
ReportInput LargeInput()
{
    ReportInput input;
    input.outputName = "関東3都県_飲食20分類.csv";
    input.generatedAt = "2024/06/01 18:42:07";
    const char* categories[] = {"まぜそば",
                                "ラーメン",
                                "つけ麺",
                                "油そば・まぜそば",
                                "居酒屋",
                                "焼き鳥・串焼き",
                                "カフェ・喫茶店",
                                "パン屋・ベーカリー",
                                "寿司",
                                "回転寿司",
                                "そば・うどん",
                                "とんかつ",
                                "天ぷら",
                                "洋食・欧風料理",
                                "イタリアン・パスタ",
                                "フレンチ",
                                "中華料理",
                                "韓国料理",
                                "スイーツ・洋菓子",
                                "ハンバーガー"};
    for (const char* category : categories)
        input.categories.push_back(category);
    const char* prefectures[] = {"東京都", "神奈川県", "埼玉県"};
    std::mt19937 random(5);
    for (int city = 0; city < 50; ++city) {
        const std::string name = std::string(prefectures[city * 3 / 50]) + (city % 4 == 0 ? "南北市中央区" : "市")
                               + std::to_string(city + 1) + (city % 2 == 0 ? "区" : "町");
        input.cities.push_back({name, 35.3 + 0.05 * (city / 8), 139.3 + 0.06 * (city % 8)});
        for (std::size_t category = 0; category < input.categories.size(); ++category) {
            const int listings = (city + static_cast<int>(category)) % 5 == 0 ? 40 : static_cast<int>(random() % 40);
            input.account.coverage.Add(CoveredPair{
                name,
                input.categories[category],
                {listings, listings == 40 ? 3 : 0, listings == 40 ? 7 : 0, false, TownSplit::None, 0, 0, {}}});
        }
    }
    input.account.pairsDone = input.account.pairsTotal = 1000;
    input.account.complete = true;
    std::normal_distribution<double> spread(0, 0.01);
    for (int place = 0; place < 3000; ++place) {
        const ReportCity& city = input.cities[static_cast<std::size_t>(place) % input.cities.size()];
        ReportPlace shop(*city.latitude + spread(random), *city.longitude + spread(random), place % 20);
        shop.name = "店舗 " + std::to_string(place + 1);
        shop.address = city.name + "1-" + std::to_string(place + 1);
        input.places.push_back(shop);
    }
    return input;
}

} // namespace

int main(int argc, char** argv)
{
    const bool large = argc == 3 && std::string_view(argv[2]) == "--large";
    if (argc != 2 && !large) {
        std::fprintf(stderr, "usage: %s PAGE.html [--large]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    std::error_code ignored; // a folder that cannot be made shows as a file that cannot be written
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::binary);
    file << ReportPageHtml(large ? LargeInput() : SampleInput());
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
