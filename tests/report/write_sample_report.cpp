// Writes the report page of a rich made-up run to the path given, for the check of the
// page in a real browser (and the picture in the README): six wards of Tokyo by three
// categories, pairs at the cap, a history with a predecessor, a shop name that tries to
// be markup, six hundred places around the wards' centres.
#include "common/codepage.h"
#include "engine/reportpage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace lumio;

PlaceRow Row(const std::string& name, const std::string& address, const std::string& tel)
{
    PlaceRow row;
    row[kColName] = UTF8ToAnsi(name);
    row[kColAddress] = UTF8ToAnsi(address);
    row[kColTel] = UTF8ToAnsi(tel);
    return row;
}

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
    input.addedSample = {Row("<script>alert(1)</script>\"&' 珈琲店", "東京都千代田区神田1-2-3", "03-1111-2222"),
                         Row("麺処 さくら", "東京都新宿区西新宿2-4-1", "03-3333-4444"),
                         Row("居酒屋 まるや", "東京都港区芝5-6-7", "")};
    input.changedSample = {
        {Row("喫茶 ひだまり", "東京都文京区本郷3-1-1", "03-5555-6666"), {kColAddress, kColTel}, "2024/05/01"},
        {Row("らーめん 大将", "東京都中央区銀座4-1-2", "03-7777-8888"), {kColHours}, "2024/05/01"}};
    input.notListedSample = {{Row("旧・茶房 こもれび", "東京都渋谷区道玄坂1-9", ""), "2024/05/01"}};
    std::normal_distribution<double> spread(0, 0.008);
    for (int place = 0; place < 600; ++place) {
        const ReportCity& city = input.cities[place % input.cities.size()];
        input.places.push_back({*city.latitude + spread(random), *city.longitude + spread(random),
                                place % 41 == 0 ? -1 : (place / 7) % 3});
    }
    input.places.push_back({0, 0, 0}); // a row without coordinates
    return input;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PAGE.html\n", argv[0]);
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    std::error_code ignored; // a folder that cannot be made shows as a file that cannot be written
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::binary);
    file << ReportPageHtml(SampleInput());
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
