// The town options of the runner as a whole program: refused before any request without
// a readable town file, the most searches of each pair in a dry run, a switch and its
// opposite refused together, and the postal codes from the town data in the report.
#include "casename.h"
#include "commandlinefixture.h"
#include "engine/towns/towndata.h"
#include "runnerchecks.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::RunnerResult;
using test::Sel;

class TownsE2E : public test::CommandLineE2E {
protected:
    // Where the runner looks for the town file: its own db/ folder, empty in the fixture.
    std::filesystem::path TownsFile() const { return folder_.Path() / "db" / "towns.db"; }
    void InstallTownFile() const { std::filesystem::copy_file(LUMIO_TOWNS_DB, TownsFile()); }
    // The window's saved selection of the fixture's pair, town by town (Option5).
    void SaveSelectionWithTowns()
    {
        const int tokyo = names_.PrefectureIndex("東京都");
        WriteConfig("Area=" + std::to_string(tokyo) + "\r\nSelArea=" + names_.AreaTicks(tokyo, {"千代田区"})
                    + "\r\nCategory=" + names_.CategoryTicks({"ラーメン/つけ麺"}) + "\r\nOption5=1\r\n");
    }

    // The report of a run of the fixture's pair with `more` into `name`, and the postal
    // service's requests.
    std::pair<QJsonObject, std::size_t> ReportOfRun(std::vector<std::string> more, const std::string& name)
    {
        const std::filesystem::path report = folder_ / (name + ".json");
        more.insert(more.end(), {"--report", report.string()});
        EXPECT_FALSE(Run(Sel(more), name).first.empty());
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(test::ReadFileBytes(report)));
        EXPECT_TRUE(document.isObject()) << name;
        return {document.object(), service_.RequestsTo("/PostanWs.aspx").size()};
    }
};

struct MissingDataCase {
    const char* name;
    std::vector<std::string> args; // before the output
    bool damagedFile = false;      // db/towns.db is no town file
    bool savedSelection = false;   // the window's saved selection with Option5
};

class TownDataMissing : public TownsE2E, public testing::WithParamInterface<MissingDataCase> {};

// The options that need the town data are refused before a file is touched or a request made.
TEST_P(TownDataMissing, ExitsThreeNamingTheFileAndAsksNothing)
{
    const MissingDataCase& row = GetParam();
    if (row.damagedFile)
        test::WriteFileBytes(TownsFile(), std::string(4096, 'x'));
    if (row.savedSelection)
        SaveSelectionWithTowns();
    else
        WriteConfig("");
    const auto before = test::FolderEntries(folder_.Path());
    std::vector<std::string> args = row.args;
    args.push_back((folder_ / "out.csv").string());
    const RunnerResult result = folder_.Run(args);
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_NE(result.err.find(TownsFile().string()), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(row.damagedFile ? "町域データ" : "町域データのファイルがありません"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("--towns と --postal-local にはこのデータが必要です"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(service_.RequestCount(), 0u);
    EXPECT_EQ(test::FolderEntries(folder_.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Shipped, TownDataMissing,
                         testing::Values(MissingDataCase{"Towns", Sel({"--towns"})},
                                         MissingDataCase{"PostalLocal", Sel({"--postal-local"})},
                                         MissingDataCase{"TownsInADryRun", Sel({"--towns", "--dry-run"})},
                                         MissingDataCase{"SavedOptionFive", {}, false, true},
                                         MissingDataCase{"TownsWithADamagedFile", Sel({"--towns"}), true}),
                         test::CaseName());

// Without the file, turning the saved option off on the command line runs as before.
TEST_F(TownsE2E, NoTownsOverridesTheSavedOptionWithoutTheFile)
{
    SaveSelectionWithTowns();
    const RunnerResult result = folder_.Run({"--no-towns", (folder_ / "out.csv").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(service_.RequestsTo("/proxy/search").size(), 1u);
}

struct DryRunCase {
    const char* name;
    std::vector<std::string> options;
    bool mostSearches;      // each line has the fourth field
    const char* optionText; // in the options line; nullptr: none of the town options
};

class TownsDryRun : public TownsE2E, public testing::WithParamInterface<DryRunCase> {};

TEST_P(TownsDryRun, ListsEachPairWithTheMostSearchesOfItsSplit)
{
    const DryRunCase& row = GetParam();
    InstallTownFile();
    WriteConfig("");
    std::vector<std::string> args = {"--cities", "東京都:新宿区,千代田区", "--categories", "ラーメン/つけ麺,和食/寿司",
                                     "--dry-run"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    args.push_back((folder_ / "out.csv").string());
    const RunnerResult result = folder_.Run(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const TownData towns(LUMIO_TOWNS_DB);
    // 新宿区: 94 towns, and a split searches the blocks of those at the cap too.
    ASSERT_EQ(towns.TownsOfCity("東京都新宿区").size(), 94u);
    const std::vector<std::pair<std::string, std::string>> pairs = {{"東京都千代田区", "つけ麺"},
                                                                    {"東京都千代田区", "寿司"},
                                                                    {"東京都新宿区", "つけ麺"},
                                                                    {"東京都新宿区", "寿司"}};
    std::string expected;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        expected += std::to_string(k + 1) + "\t" + pairs[k].first + "\t" + pairs[k].second;
        if (row.mostSearches)
            expected += "\t" + std::to_string(towns.MostSplitSearches(pairs[k].first));
        expected += "\n";
    }
    EXPECT_EQ(result.out, expected);
    EXPECT_GT(towns.MostSplitSearches("東京都新宿区"), 94);
    const std::size_t options = result.err.find("オプション: ");
    ASSERT_NE(options, std::string::npos) << result.err;
    const std::string optionLine = result.err.substr(options, result.err.find('\n', options) - options);
    for (const char* text : {"上限で町域ごとに検索", "郵便番号は内蔵データ"}) {
        const bool named = row.optionText && std::string(row.optionText) == text;
        EXPECT_EQ(optionLine.find(text) != std::string::npos, named) << optionLine;
    }
    EXPECT_EQ(service_.RequestCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.csv"));
}

INSTANTIATE_TEST_SUITE_P(Shipped, TownsDryRun,
                         testing::Values(DryRunCase{"Towns", {"--towns"}, true, "上限で町域ごとに検索"},
                                         DryRunCase{"PostalLocal", {"--postal-local"}, false, "郵便番号は内蔵データ"},
                                         DryRunCase{"NoTowns", {"--no-towns"}, false, nullptr},
                                         DryRunCase{"Neither", {}, false, nullptr}),
                         test::CaseName());

TEST_F(TownsE2E, ASwitchAndItsOppositeTogetherAreRefused)
{
    InstallTownFile();
    WriteConfig("");
    // In either order: the message names the switch first.
    const std::pair<const char*, const char*> pairs[] = {{"--towns", "--no-towns"},
                                                         {"--no-postal-local", "--postal-local"}};
    for (const auto& [first, second] : pairs) {
        const RunnerResult result = folder_.Run(Sel({first, second, (folder_ / "out.csv").string()}));
        EXPECT_EQ(result.exitCode, 3) << result.err;
        const std::string on = std::string(first).starts_with("--no-") ? second : first;
        EXPECT_NE(result.err.find(on + " と --no-" + on.substr(2) + " は同時に指定できません"), std::string::npos)
            << result.err;
        EXPECT_EQ(service_.RequestCount(), 0u);
        EXPECT_FALSE(std::filesystem::exists(folder_ / "out.csv"));
    }
}

// Both places of the fixture are in 大阪市北区梅田, a town of one postal code.
TEST_F(TownsE2E, ReportCountsThePostalCodesFromTheTownData)
{
    InstallTownFile();
    WriteConfig("");
    const auto [asked, askedRequests] = ReportOfRun({}, "asked.csv");
    EXPECT_EQ(test::JsonNumber(asked, "postal_local"), 0);
    EXPECT_GE(askedRequests, 1u);

    const auto [local, localRequests] = ReportOfRun({"--postal-local"}, "local.csv");
    EXPECT_EQ(test::JsonNumber(local, "postal_local"), 2);
    EXPECT_EQ(test::JsonNumber(local, "rows_written"), 2);
    EXPECT_EQ(test::JsonNumber(local[QStringLiteral("requests")].toObject(), "postal_code"), 0);
    EXPECT_EQ(localRequests, 0u);
    const std::string csv = test::ReadFileBytes(folder_ / "local.csv");
    const std::string code = test::Sjis("〒530-0001");
    std::size_t rows = 0;
    for (std::size_t at = csv.find(code); at != std::string::npos; at = csv.find(code, at + 1))
        ++rows;
    EXPECT_EQ(rows, 2u);
}

} // namespace
} // namespace lumio
