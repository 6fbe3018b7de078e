// The selection on the command line against the shipped database: the same requests and
// the same CSV bytes as the equivalent selection saved by the window, and the names and
// parts it refuses.
#include "casename.h"
#include "common/codepage.h"
#include "common/textops.h"
#include "engine/categorynodes.h"
#include "fakeservice.h"
#include "refdb/refdb.h"
#include "runnerfolder.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::FakeReply;
using test::FakeService;
using test::ReadFileBytes;
using test::RunnerFolder;
using test::RunnerResult;

std::string Fixture(const std::string& name)
{
    return ReadFileBytes(std::filesystem::path(LUMIO_ENGINE_FIXTURES) / name);
}

// The shipped database's names (UTF-8, trimmed) in list and node order.
class ShippedNames {
public:
    ShippedNames() : database_(RefDatabase::Open(LUMIO_SHIPPED_DB)) {}

    int PrefectureIndex(const std::string& name) { return PositionIn(database_->QueryPrefectures(), name) + 1; }
    // "1" at the positions of `names` in the list of `prefecture`'s cities (or of the
    // prefectures when `prefecture` is 0).
    std::string AreaTicks(int prefecture, const std::vector<std::string>& names)
    {
        const std::vector<std::string> entries =
            prefecture == 0 ? database_->QueryPrefectures() : database_->QueryCities(prefecture);
        std::string ticks(entries.size(), '0');
        for (const std::string& name : names)
            ticks[static_cast<std::size_t>(PositionIn(entries, name))] = '1';
        return ticks;
    }
    // "1" at the small categories "middle/small" named, and at every small category of a
    // middle category named alone.
    std::string CategoryTicks(const std::vector<std::string>& names)
    {
        const std::vector<CategoryNode> nodes = BuildCategoryNodes(database_->QueryCategories());
        std::string ticks(nodes.size(), '0');
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            if (nodes[k].level == 0)
                continue;
            const std::string middle = Typed(nodes[static_cast<std::size_t>(nodes[k].parentIndex)].text);
            for (const std::string& name : names) {
                if (name == middle || name == middle + "/" + Typed(nodes[k].text))
                    ticks[k] = '1';
            }
        }
        return ticks;
    }

private:
    static std::string Typed(const std::string& text) { return ToUTF8(TrimText(text)); }
    static int PositionIn(const std::vector<std::string>& entries, const std::string& name)
    {
        for (std::size_t k = 0; k < entries.size(); ++k) {
            if (Typed(entries[k]) == name)
                return static_cast<int>(k);
        }
        ADD_FAILURE() << name << " is not in the shipped database";
        return 0;
    }

    std::unique_ptr<RefDatabase> database_;
};

class CommandLineE2E : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(LUMIO_SHIPPED_DB, folder_.DatabaseFile());
        service_.Serve("/", FakeReply::Text(Fixture("home.html")));
        // Places for one pair only, so that rows are compared without a long run.
        const std::string places = Fixture("search_two.json");
        const std::string marker = FormEncode("千代田区") + "+" + FormEncode("つけ麺");
        service_.Handle("/proxy/search", [=](const test::RecordedRequest& request) {
            return FakeReply::Text(request.query.find(marker) != std::string::npos ? places : R"({"Feature":[]})");
        });
        service_.ServePrefix("/v3/place/", FakeReply::Text(Fixture("detail_small.html")));
        service_.Serve("/PostanWs.aspx", FakeReply::Text(Fixture("postal_later_line.xml")));
    }

    void WriteConfig(const std::string& config)
    {
        folder_.WriteSettings("[Config]\r\n" + config + test::ServiceSection(service_.Origin()));
    }

    // The CSV bytes and the search queries of one run.
    std::pair<std::string, std::vector<std::string>> Run(std::vector<std::string> args, const std::string& name)
    {
        service_.ClearRequests();
        args.push_back((folder_ / name).string());
        const RunnerResult result = folder_.Run(args);
        EXPECT_LE(result.exitCode, 1) << result.err;
        std::vector<std::string> queries;
        for (const test::RecordedRequest& request : service_.RequestsTo("/proxy/search"))
            queries.push_back(request.query);
        return {ReadFileBytes(folder_ / name), queries};
    }

    RunnerFolder folder_{LUMIO_HARVEST_EXE};
    FakeService service_;
    ShippedNames names_;
};

struct EquivalentCase {
    const char* name;
    std::vector<std::string> args;
    // The saved selection: Area, SelArea and Category built from names, then the rest.
    std::string prefecture; // empty: prefecture mode
    std::vector<std::string> areas;
    std::vector<std::string> categories;
    const char* otherKeys;
    std::size_t pairs;
};

class SameAsSavedSelection : public CommandLineE2E, public testing::WithParamInterface<EquivalentCase> {};

TEST_P(SameAsSavedSelection, SameRequestsAndBytes)
{
    const EquivalentCase& row = GetParam();
    const int area = row.prefecture.empty() ? 0 : names_.PrefectureIndex(row.prefecture);
    const std::string saved = "Area=" + std::to_string(area) + "\r\nSelArea=" + names_.AreaTicks(area, row.areas)
                            + "\r\nCategory=" + names_.CategoryTicks(row.categories) + "\r\n" + row.otherKeys;
    // Settings that the command line must not read: another selection altogether.
    WriteConfig("Area=0\r\nSelArea=1\r\nCategory=01\r\nSort=1\r\nOption1=1\r\n");
    const auto fromCommandLine = Run(row.args, "command.csv");
    WriteConfig(saved);
    const auto fromSaved = Run({}, "saved.csv");

    EXPECT_EQ(fromCommandLine.second.size(), row.pairs);
    EXPECT_EQ(fromCommandLine.second, fromSaved.second);
    EXPECT_EQ(fromCommandLine.first, fromSaved.first);
    EXPECT_NE(ReadFileBytes(folder_.SettingsFile()).find(saved), std::string::npos) << "settings rewritten";
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, SameAsSavedSelection,
    testing::Values(
        EquivalentCase{"PrefectureMode", {"--prefectures", "富山県", "--categories", "ラーメン/ラーメン", "--sort", "2"},
                       "", {"富山県"}, {"ラーメン/ラーメン"}, "Sort=2\r\nOption1=0\r\n", 15},
        // Given out of order: the walk is in list and tree order all the same.
        EquivalentCase{"CityModeInListAndTreeOrder",
                       {"--cities", "東京都: 新宿区 ,千代田区", "--categories", "和食/寿司,ラーメン/つけ麺", "--paypay"},
                       "東京都", {"千代田区", "新宿区"}, {"ラーメン/つけ麺", "和食/寿司"}, "Sort=0\r\nOption1=1\r\n", 4}),
    [](const testing::TestParamInfo<EquivalentCase>& row) { return std::string(row.param.name); });

TEST_F(CommandLineE2E, MiddleCategoryStandsForItsSmallOnes)
{
    WriteConfig("");
    const RunnerResult middle = folder_.Run({"--cities", "東京都:港区", "--categories", "ラーメン", "--dry-run", "a.csv"});
    const std::string ticks = names_.CategoryTicks({"ラーメン"});
    const auto smallOnes = std::count(ticks.begin(), ticks.end(), '1');
    EXPECT_EQ(middle.exitCode, 0) << middle.err;
    EXPECT_EQ(std::count(middle.out.begin(), middle.out.end(), '\n'), smallOnes);
    EXPECT_TRUE(middle.out.starts_with("1\t東京都港区\tラーメン\n2\t東京都港区\tつけ麺\n")) << middle.out;
    EXPECT_NE(middle.err.find("組み合わせ数: " + std::to_string(smallOnes)), std::string::npos) << middle.err;
    EXPECT_EQ(service_.RequestCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "a.csv"));
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<const char*> messages;
};

class RefusedSelection : public CommandLineE2E, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSelection, ExitsThreeNamingWhy)
{
    WriteConfig("");
    std::vector<std::string> args = GetParam().args;
    args.push_back((folder_ / "out.csv").string());
    const RunnerResult result = folder_.Run(args);
    EXPECT_EQ(result.exitCode, 3);
    for (const char* message : GetParam().messages)
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_EQ(service_.RequestCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, RefusedSelection,
    testing::Values(
        RefusedCase{"UnknownPrefecture", {"--prefectures", "富山県,東京", "--categories", "和食"}, {"東京", "東京都"}},
        RefusedCase{"UnknownCity", {"--cities", "東京都:新宿", "--categories", "和食"}, {"新宿", "新宿区"}},
        RefusedCase{"UnknownCategory", {"--prefectures", "富山県", "--categories", "ラーメソ"}, {"ラーメソ", "ラーメン"}},
        RefusedCase{"CitiesWithoutPrefecture", {"--cities", "千代田区", "--categories", "和食"}, {"都道府県"}},
        RefusedCase{"ShardZero", {"--shard", "0/3"}, {"--shard", "0/3"}},
        RefusedCase{"ShardPastCount", {"--shard", "4/3"}, {"--shard", "4/3"}},
        RefusedCase{"BothAreaModes",
                    {"--prefectures", "富山県", "--cities", "東京都:千代田区", "--categories", "和食"},
                    {"--prefectures", "--cities"}}),
    [](const testing::TestParamInfo<RefusedCase>& row) { return std::string(row.param.name); });

TEST_F(CommandLineE2E, ListingsAndVersion)
{
    const RunnerResult prefectures = folder_.Run({"--list-prefectures"});
    EXPECT_EQ(prefectures.exitCode, 0);
    EXPECT_TRUE(prefectures.out.starts_with("北海道\n青森県\n")) << prefectures.out;
    EXPECT_EQ(std::count(prefectures.out.begin(), prefectures.out.end(), '\n'), 47);
    const RunnerResult cities = folder_.Run({"--list-cities", "東京都"});
    EXPECT_TRUE(cities.out.starts_with("千代田区\n中央区\n")) << cities.out;
    const RunnerResult categories = folder_.Run({"--list-categories"});
    EXPECT_TRUE(categories.out.starts_with("ラーメン\n  ラーメン\n  つけ麺\n")) << categories.out;
    const RunnerResult unknown = folder_.Run({"--list-cities", "東京"});
    EXPECT_EQ(unknown.exitCode, 3);
    EXPECT_NE(unknown.err.find("東京都"), std::string::npos);
    EXPECT_EQ(folder_.Run({"--version"}).out, "lumiomap-harvest " LUMIO_EXPECTED_VERSION "\n");
}

} // namespace
} // namespace lumio
