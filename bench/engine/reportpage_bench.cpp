// What writing the report page costs at the end of a large run: 10,000 places (each with
// its hover title, a tenth of them marked new or changed, 500 no longer listed) over 50
// cities of three prefectures by 20 categories with a full history sample, and how large
// the page becomes. The page of that size is checked in a browser by tests/report.
#include "engine/report/reportpage.h"

#include "common/codepage.h"

#include <benchmark/benchmark.h>

#include <random>

namespace lumio {
namespace {

constexpr int kCities = 50;
constexpr int kCategories = 20;
constexpr int kPlaces = 10000;

PlaceRow SampleRow(int number)
{
    PlaceRow row;
    row[kColName] = Utf8ToCp932("店舗 " + std::to_string(number) + " 本店＆カフェ");
    row[kColAddress] = Utf8ToCp932("東京都千代田区丸の内" + std::to_string(number) + "-1-1 ビル 3F");
    row[kColTel] = "03-1234-" + std::to_string(1000 + number);
    return row;
}

ReportInput LargeInput()
{
    ReportInput input;
    input.outputName = "関東_飲食.csv";
    input.generatedAt = "2024/06/01 12:00:00";
    for (int category = 0; category < kCategories; ++category)
        input.categories.push_back("カテゴリ・分類" + std::to_string(category));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> offset(-0.03, 0.03);
    for (int city = 0; city < kCities; ++city)
        input.cities.push_back({std::string(city < 20   ? "東京都"
                                            : city < 35 ? "神奈川県"
                                                        : "埼玉県")
                                    + "市区町村" + std::to_string(city),
                                35.2 + 0.1 * (city / 7), 139.2 + 0.1 * (city % 7)});
    for (int place = 0; place < kPlaces; ++place) {
        const ReportCity& city = input.cities[place % kCities];
        ReportPlace shop(*city.latitude + offset(random), *city.longitude + offset(random), place % kCategories);
        shop.name = "店舗 " + std::to_string(place) + " 本店＆カフェ";
        shop.address = city.name + "丸の内" + std::to_string(place) + "-1-1 ビル 3F";
        shop.mark = place % 20 == 0 ? PlaceMark::New : place % 20 == 1 ? PlaceMark::Changed : PlaceMark::None;
        if (place % 20 == 2)
            shop.mark = PlaceMark::NotListed;
        input.places.push_back(shop);
    }
    RunAccount& account = input.account;
    account.complete = true;
    account.placesFound = account.rowsWritten = account.rowsInFile = kPlaces;
    for (int city = 0; city < kCities; ++city)
        for (int category = 0; category < kCategories; ++category)
            account.coverage.Add(CoveredPair{input.cities[city].name,
                                             input.categories[category],
                                             {city % 3 == 0 ? 40 : 25,
                                              city % 3 == 0 ? 3 : 0,
                                              city % 3 == 0 ? 15 : 0,
                                              city % 9 == 0,
                                              TownSplit::None,
                                              0,
                                              0,
                                              {}}});
    HistoryAccount& history = account.history;
    history.file = "/h/history.db";
    history.used = history.recorded = history.compared = true;
    history.predecessor = "2024/05/01 09:00:00";
    history.newPlaces = history.changed = history.notListed = 500;
    for (const char* kind : {"_新規.csv", "_変更.csv", "_未掲載.csv"})
        history.differenceFiles.push_back("/out/関東_飲食" + std::string(kind));
    for (int k = 0; k < static_cast<int>(kReportSampleRows); ++k) {
        input.addedSample.push_back(SampleRow(k));
        input.changedSample.push_back(
            {SampleRow(100 + k), {kColAddress, kColTel, kColHours}, "2024/05/01", SampleRow(300 + k)});
        input.notListedSample.push_back({SampleRow(200 + k), "2024/05/01"});
    }
    return input;
}

void BM_ReportPageHtml(benchmark::State& state)
{
    const ReportInput input = LargeInput();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string page = ReportPageHtml(input);
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["page_bytes"] = static_cast<double>(bytes);
    state.counters["places"] = kPlaces;
}
BENCHMARK(BM_ReportPageHtml)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lumio
