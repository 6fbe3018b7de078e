// The selection on the command line against the shipped database: the same requests and
// the same CSV bytes as the equivalent selection saved by the window, and the command
// lines it refuses before the run.
#include "casename.h"
#include "commandlinefixture.h"
#include "lumio/version.h"
#include "runnerchecks.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::CommandLineE2E;
using test::ReadFileBytes;
using test::RunnerResult;
using test::Sel;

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

INSTANTIATE_TEST_SUITE_P(Shipped, SameAsSavedSelection,
                         testing::Values(EquivalentCase{"PrefectureMode",
                                                        {"--prefectures", "富山県", "--categories", "ラーメン/ラーメン",
                                                         "--sort", "2"},
                                                        "",
                                                        {"富山県"},
                                                        {"ラーメン/ラーメン"},
                                                        "Sort=2\r\nOption1=0\r\n",
                                                        15},
                                         // Given out of order: the walk is in list and tree order all the same.
                                         EquivalentCase{"CityModeInListAndTreeOrder",
                                                        {"--cities", "東京都: 新宿区 ,千代田区", "--categories",
                                                         "和食/寿司,ラーメン/つけ麺", "--paypay"},
                                                        "東京都",
                                                        {"千代田区", "新宿区"},
                                                        {"ラーメン/つけ麺", "和食/寿司"},
                                                        "Sort=0\r\nOption1=1\r\n",
                                                        4}),
                         test::CaseName());

TEST_F(CommandLineE2E, MiddleCategoryStandsForItsSmallOnes)
{
    WriteConfig("");
    const RunnerResult middle =
        folder_.Run({"--cities", "東京都:港区", "--categories", "ラーメン", "--dry-run", "a.csv"});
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
    std::vector<std::string> args;     // before the output; "{DIR}" stands for the test's folder
    std::vector<const char*> messages; // in the message, "{DIR}" replaced
    int exitCode = 3;
    const char* output = "out.csv";                              // in the test's folder
    void (*prepare)(const std::filesystem::path& dir) = nullptr; // the files there before
    bool meaningfulForRoot = true;                               // root writes into read-only folders
};

class RefusedSelection : public CommandLineE2E, public testing::WithParamInterface<RefusedCase> {};

// Refused before the run, in the form --progress asks for: no request, no file touched.
TEST_P(RefusedSelection, ExitsNamingWhyAndTouchesNothing)
{
    const RefusedCase& row = GetParam();
    if (!row.meaningfulForRoot && geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    WriteConfig("");
    if (row.prepare)
        row.prepare(folder_.Path());
    const auto before = test::FolderEntries(folder_.Path());
    std::vector<std::string> args;
    for (const std::string& arg : row.args)
        args.push_back(InFolder(arg));
    args.push_back((folder_ / row.output).string());
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "--progress json" : "text");
        std::vector<std::string> line = args;
        if (json)
            line.insert(line.begin(), {"--progress", "json"});
        const RunnerResult result = folder_.Run(line);
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        std::string message = result.err;
        if (json) {
            const std::vector<QJsonObject> objects = test::JsonLines(result.err);
            ASSERT_EQ(objects.size(), 1u) << result.err;
            EXPECT_EQ(test::JsonText(objects[0], "event"), "end");
            EXPECT_EQ(test::JsonNumber(objects[0], "exit_code"), row.exitCode);
            message = test::JsonText(objects[0], "message");
        }
        for (const char* part : row.messages)
            EXPECT_NE(message.find(InFolder(part)), std::string::npos) << message;
        EXPECT_EQ(service_.RequestCount(), 0u);
        EXPECT_EQ(test::FolderEntries(folder_.Path()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, RefusedSelection,
    testing::Values(
        RefusedCase{"UnknownPrefecture", {"--prefectures", "富山県,東京", "--categories", "和食"}, {"東京", "東京都"}},
        RefusedCase{"UnknownCity", {"--cities", "東京都:新宿", "--categories", "和食"}, {"新宿", "新宿区"}},
        RefusedCase{"UnknownCategory",
                    {"--prefectures", "富山県", "--categories", "ラーメソ"},
                    {"ラーメソ", "ラーメン"}},
        RefusedCase{"CitiesWithoutPrefecture", {"--cities", "千代田区", "--categories", "和食"}, {"都道府県"}},
        RefusedCase{"ShardZero", {"--shard", "0/3"}, {"--shard", "0/3"}},
        RefusedCase{"ShardPastCount", {"--shard", "4/3"}, {"--shard", "4/3"}},
        RefusedCase{"BothAreaModes",
                    {"--prefectures", "富山県", "--cities", "東京都:千代田区", "--categories", "和食"},
                    {"--prefectures", "--cities"}},
        RefusedCase{"OptionGivenTwice",
                    {"--prefectures", "東京都", "--categories", "和食", "--prefectures", "大阪府"},
                    {"--prefectures が 2 回"}},
        RefusedCase{"ReportIsTheOutput",
                    Sel({"--report", "{DIR}/sub/../out.csv"}),
                    {"出力ファイルと同じ"},
                    3,
                    "out.csv",
                    [](const auto& dir) {
                        test::WriteFileBytes(dir / "out.csv", "kept");
                        std::filesystem::create_directory(dir / "sub");
                    }},
        RefusedCase{"ReportIsTheOutputNotYetMade", Sel({"--report", "{DIR}/./out.csv"}), {"出力ファイルと同じ"}},
        RefusedCase{"ReportIsTheJournal", Sel({"--report", "{DIR}/out.csv.journal"}), {"途中経過の記録と同じ"}},
        RefusedCase{
            "ReportIsTheSettingsThroughALink",
            Sel({"--report", "{DIR}/link.json"}),
            {"設定ファイルと同じ"},
            3,
            "out.csv",
            [](const auto& dir) { std::filesystem::create_symlink(dir / "db" / "lmp.ini", dir / "link.json"); }},
        RefusedCase{"ReportInAMissingFolder",
                    Sel({"--report", "{DIR}/missing/r.json"}),
                    {"{DIR}/missing がありません"},
                    4},
        RefusedCase{"ReportIsAFolder",
                    Sel({"--report", "{DIR}/reports"}),
                    {"フォルダです", "{DIR}/reports"},
                    4,
                    "out.csv",
                    [](const auto& dir) { std::filesystem::create_directory(dir / "reports"); }},
        RefusedCase{"ReportInAReadOnlyFolder",
                    Sel({"--report", "{DIR}/ro/r.json"}),
                    {"{DIR}/ro に書き込めません"},
                    4,
                    "out.csv",
                    [](const auto& dir) { test::MakeReadOnlyFolder(dir / "ro"); },
                    false},
        RefusedCase{"OutputInAMissingFolder",
                    Sel({}),
                    {"{DIR}/missing がありません", "{DIR}/missing/out.csv"},
                    4,
                    "missing/out.csv"},
        RefusedCase{"OutputInAReadOnlyFolder",
                    Sel({}),
                    {"{DIR}/ro に書き込めません"},
                    4,
                    "ro/out.csv",
                    [](const auto& dir) { test::MakeReadOnlyFolder(dir / "ro"); },
                    false},
        // The name's bytes are not UTF-8: the JSON line still is.
        RefusedCase{"OutputFolderNamedInCodePage932", Sel({}), {"がありません"}, 4, "\x93\x8C\x8B\x9E/out.csv"}),
    test::CaseName());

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
    EXPECT_EQ(folder_.Run({"--version"}).out, "lumiomap-harvest " LUMIO_VERSION "\n");
}

} // namespace
} // namespace lumio
