// A run's options as one value: each key of "[Config]" beside the one field it holds, the
// defaults of a missing or unreadable key, the file byte for byte as the program wrote it
// before the options were one value (tests/fixtures/settings), the options a job carries,
// the history file a run uses and whether the town options can run.
#include "engine/job/runoptions.h"
#include "engine/job/runoptionscheck.h"
#include "engine/job/savedselection.h"
#include "engine/towns/towndata.h"

#include "casename.h"
#include "fixture.h"
#include "tempdir.h"
#include "townfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::Fixture;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Every field of a saved selection, for comparing and for a failure message.
std::string Described(const SavedSelection& s)
{
    std::ostringstream text;
    text << "stored " << s.stored << " sort " << s.sortIndex << " paypay " << s.payPayOnly << " unique " << s.uniqueRows
         << " area " << s.areaIndex << " selarea '" << s.areaTicks << "' category '" << s.categoryTicks << "' new-only "
         << s.newOnly << " history " << s.recordHistory << " deep " << s.deepSearch << " towns " << s.townSearch
         << " postal " << s.postalLocal << " contacts " << s.contacts << " history-file '" << s.historyFile.string()
         << "' report " << s.reportPage;
    return text.str();
}

// The selection of settings_every_key.ini: every key away from its default.
SavedSelection EveryKey()
{
    SavedSelection s;
    s.sortIndex = 2;
    s.payPayOnly = true;
    s.uniqueRows = true;
    s.areaIndex = 13;
    s.areaTicks = "0101";
    s.categoryTicks = "000111100";
    s.newOnly = true;
    s.recordHistory = false;
    s.deepSearch = true;
    s.townSearch = true;
    s.postalLocal = true;
    s.contacts = true;
    return s;
}

struct KeyCase {
    const char* name;
    const char* key;
    const char* value;                        // away from the default
    std::function<void(SavedSelection&)> set; // its field, set to that value
};

class SettingsKey : public testing::TestWithParam<KeyCase> {};

// A key alone in the file reads into its field and no other; that field alone changed is
// written as that key, every other key as a new file has it by default.
TEST_P(SettingsKey, HoldsItsOneField)
{
    const KeyCase& row = GetParam();
    TempDir dir;
    SavedSelection expected;
    row.set(expected);
    WriteFileBytes(dir / "read.ini", std::string("[Config]\r\n") + row.key + "=" + row.value + "\r\n");
    SavedSelection read = ReadSavedSelection(dir / "read.ini");
    expected.stored = true;
    EXPECT_EQ(Described(read), Described(expected));

    WriteSavedSelection(dir / "written.ini", expected);
    std::string defaults = Fixture("settings/settings_defaults.ini");
    const std::string line = std::string("\r\n") + row.key + "=";
    const std::size_t at = defaults.find(line);
    ASSERT_NE(at, std::string::npos) << row.key;
    const std::size_t valueAt = at + line.size();
    defaults.replace(valueAt, defaults.find("\r\n", valueAt) - valueAt, row.value);
    EXPECT_EQ(ReadFileBytes(dir / "written.ini"), defaults);
}

INSTANTIATE_TEST_SUITE_P(
    Config, SettingsKey,
    testing::Values(KeyCase{"Sort", "Sort", "3", [](SavedSelection& s) { s.sortIndex = 3; }},
                    KeyCase{"PayPayOnly", "Option1", "1", [](SavedSelection& s) { s.payPayOnly = true; }},
                    KeyCase{"UniqueRows", "Option2", "1", [](SavedSelection& s) { s.uniqueRows = true; }},
                    KeyCase{"Area", "Area", "13", [](SavedSelection& s) { s.areaIndex = 13; }},
                    KeyCase{"AreaTicks", "SelArea", "0101", [](SavedSelection& s) { s.areaTicks = "0101"; }},
                    KeyCase{"CategoryTicks", "Category", "011", [](SavedSelection& s) { s.categoryTicks = "011"; }},
                    KeyCase{"NewOnly", "Option3", "1", [](SavedSelection& s) { s.newOnly = true; }},
                    KeyCase{"HistoryOff", "History", "0", [](SavedSelection& s) { s.recordHistory = false; }},
                    KeyCase{"DeepSearch", "Option4", "1", [](SavedSelection& s) { s.deepSearch = true; }},
                    KeyCase{"TownSearch", "Option5", "1", [](SavedSelection& s) { s.townSearch = true; }},
                    KeyCase{"PostalLocal", "Option6", "1", [](SavedSelection& s) { s.postalLocal = true; }},
                    KeyCase{"Contacts", "Option7", "1", [](SavedSelection& s) { s.contacts = true; }}),
    test::CaseName());

struct ValueCase {
    const char* name;
    const char* config; // the lines of [Config]
    std::function<void(SavedSelection&)> set;
};

class SettingsValue : public testing::TestWithParam<ValueCase> {};

// A missing or unreadable value is the default; any whole number but 0 turns an option on.
TEST_P(SettingsValue, ReadsAsTheWindowAlwaysHas)
{
    const ValueCase& row = GetParam();
    TempDir dir;
    WriteFileBytes(dir / "lmp.ini", std::string("[Service]\r\nWebHost=example.test\r\n[Config]\r\n") + row.config);
    SavedSelection expected;
    expected.stored = true;
    row.set(expected);
    EXPECT_EQ(Described(ReadSavedSelection(dir / "lmp.ini")), Described(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Config, SettingsValue,
    testing::Values(ValueCase{"EmptySection", "", [](SavedSelection&) {}},
                    ValueCase{"HistoryNotANumberStaysOn", "History=x\r\n", [](SavedSelection&) {}},
                    ValueCase{"OptionNotANumberStaysOff", "Option3=x\r\nOption5=\r\n", [](SavedSelection&) {}},
                    ValueCase{"AnyOtherNumberIsOn", "Option4=2\r\nOption6=-1\r\nHistory=7\r\n",
                              [](SavedSelection& s) { s.deepSearch = s.postalLocal = true; }},
                    ValueCase{"SortOutsideTheListIsTheFirst", "Sort=7\r\n", [](SavedSelection&) {}},
                    ValueCase{"KeysWithoutRegardToCase", "option2=1\r\nHISTORY=0\r\n",
                              [](SavedSelection& s) {
                                  s.uniqueRows = true;
                                  s.recordHistory = false;
                              }}),
    test::CaseName());

TEST(SettingsFile, WithoutAFileEveryKeyIsItsDefault)
{
    TempDir dir;
    EXPECT_EQ(Described(ReadSavedSelection(dir / "lmp.ini")), Described(SavedSelection{}));
    const SavedSelection none;
    const RunOptions& options = none;
    EXPECT_EQ(options, RunOptions{});
    EXPECT_TRUE(options.recordHistory);
    EXPECT_TRUE(options.reportPage);
}

// The files written before the options were one value, byte for byte: a new file of every
// key, a new file of the defaults, and an existing file whose other sections, comment and
// keys stay where they are. Neither the history file nor the report page is written.
TEST(SettingsFile, WritesTheBytesItAlwaysWrote)
{
    TempDir dir;
    SavedSelection every = EveryKey();
    every.historyFile = "elsewhere.db";
    every.reportPage = false;
    WriteSavedSelection(dir / "every.ini", every);
    EXPECT_EQ(ReadFileBytes(dir / "every.ini"), Fixture("settings/settings_every_key.ini"));

    WriteSavedSelection(dir / "defaults.ini", SavedSelection{});
    EXPECT_EQ(ReadFileBytes(dir / "defaults.ini"), Fixture("settings/settings_defaults.ini"));

    WriteFileBytes(dir / "existing.ini", Fixture("settings/settings_existing.ini"));
    SavedSelection some;
    some.sortIndex = 3;
    some.uniqueRows = true;
    some.areaTicks = "1";
    some.categoryTicks = "01";
    some.deepSearch = true;
    WriteSavedSelection(dir / "existing.ini", some);
    EXPECT_EQ(ReadFileBytes(dir / "existing.ini"), Fixture("settings/settings_existing_written.ini"));
}

TEST(SettingsFile, ReadsBackWhatItWrote)
{
    TempDir dir;
    WriteFileBytes(dir / "lmp.ini", Fixture("settings/settings_every_key.ini"));
    SavedSelection expected = EveryKey();
    expected.stored = true;
    EXPECT_EQ(Described(ReadSavedSelection(dir / "lmp.ini")), Described(expected));
}

// The options a job carries reach their fields of the job and come back from them; the
// history and the contact pass are not the job's.
TEST(JobOptionsTest, TheJobCarriesTheSearchOptionsAndTheReportPage)
{
    RunOptions options;
    options.uniqueRows = true;
    options.newOnly = true;
    options.postalLocal = true;
    options.reportPage = false;
    options.recordHistory = false;
    options.historyFile = "h.db";
    options.contacts = true;
    HarvestJob job;
    SetJobOptions(job, options);
    EXPECT_TRUE(job.uniqueRows);
    EXPECT_TRUE(job.newOnly);
    EXPECT_FALSE(job.deepSearch);
    EXPECT_FALSE(job.townSearch);
    EXPECT_TRUE(job.postalLocal);
    EXPECT_FALSE(job.reportPage);
    EXPECT_TRUE(job.historyFile.empty());

    RunOptions carried = options;
    carried.recordHistory = true;
    carried.historyFile.clear();
    carried.contacts = false;
    EXPECT_EQ(JobOptions(job), carried);

    job.deepSearch = true;
    job.townSearch = true;
    job.postalLocal = false;
    SetJobOptions(job, RunOptions{});
    EXPECT_EQ(JobOptions(job), RunOptions{}) << "every option the job carries is set, also back to off";
}

// A continued run searches with the interrupted run's options and records as set now.
TEST(JobOptionsTest, AContinuedRunSearchesAsTheInterruptedOneAndRecordsAsNow)
{
    HarvestJob interrupted;
    interrupted.newOnly = true;
    interrupted.townSearch = true;
    interrupted.uniqueRows = true;
    RunOptions now;
    now.deepSearch = true; // ticked since: not the run's
    now.recordHistory = false;
    now.historyFile = "h.db";
    now.contacts = true;
    now.reportPage = false;
    RunOptions expected = now;
    expected.deepSearch = false;
    expected.newOnly = true;
    expected.townSearch = true;
    expected.uniqueRows = true;
    EXPECT_EQ(ContinuedRunOptions(interrupted, now), expected);
}

struct HistoryCase {
    const char* name;
    bool recordHistory;
    std::filesystem::path chosen; // RunOptions::historyFile
    std::filesystem::path expected;
};

class HistoryFileRule : public testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryFileRule, NoneWhenOffElseTheChosenElseTheProgramsOwn)
{
    const HistoryCase& row = GetParam();
    RunOptions options;
    options.recordHistory = row.recordHistory;
    options.historyFile = row.chosen;
    EXPECT_EQ(HistoryFileOf(options, "/program/db/history.db"), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, HistoryFileRule,
                         testing::Values(HistoryCase{"OnIsTheProgramsOwn", true, {}, "/program/db/history.db"},
                                         HistoryCase{"OffIsNone", false, {}, {}},
                                         HistoryCase{"OffWithAChosenFileIsNone", false, "/data/chosen.db", {}},
                                         HistoryCase{"TheChosenFile", true, "/data/chosen.db", "/data/chosen.db"},
                                         HistoryCase{"ARelativeChosenFileIsMadeAbsolute", true, "chosen.db",
                                                     std::filesystem::absolute("chosen.db")}),
                         test::CaseName());

enum class TownFile { Good, Missing, NotATownFile };

struct TownCase {
    const char* name;
    bool townSearch;
    bool postalLocal;
    TownFile file;
    bool refused;
};

class TownDataRule : public testing::TestWithParam<TownCase> {};

// Either town option needs the town data; refused without it, with the reason that names the
// file; without either option the file is not looked at.
TEST_P(TownDataRule, EitherTownOptionNeedsTheData)
{
    const TownCase& row = GetParam();
    TempDir dir;
    const std::filesystem::path file = dir / "db" / "towns.db";
    std::filesystem::create_directories(file.parent_path());
    if (row.file == TownFile::Good)
        test::WriteTownFile(file, {{"東京都", "千代田区", {"丸の内一丁目"}, {{"丸の内一丁目", "1000005"}}}});
    else if (row.file == TownFile::NotATownFile)
        WriteFileBytes(file, std::string(4096, 'x'));
    RunOptions options;
    options.townSearch = row.townSearch;
    options.postalLocal = row.postalLocal;
    EXPECT_EQ(NeedsTownData(options), row.townSearch || row.postalLocal);
    const std::string problem = RunOptionsProblem(options, file);
    if (!row.refused) {
        EXPECT_EQ(problem, "");
        return;
    }
    EXPECT_EQ(problem, TownDataProblem(file));
    EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
    EXPECT_NE(problem.find(row.file == TownFile::Missing ? "町域データのファイルがありません" : "町域データ"),
              std::string::npos)
        << problem;
}

INSTANTIATE_TEST_SUITE_P(Rows, TownDataRule,
                         testing::Values(TownCase{"NeitherWithoutTheFile", false, false, TownFile::Missing, false},
                                         TownCase{"NeitherWithABadFile", false, false, TownFile::NotATownFile, false},
                                         TownCase{"TownsWithTheFile", true, false, TownFile::Good, false},
                                         TownCase{"BothWithTheFile", true, true, TownFile::Good, false},
                                         TownCase{"TownsWithoutTheFile", true, false, TownFile::Missing, true},
                                         TownCase{"PostalWithoutTheFile", false, true, TownFile::Missing, true},
                                         TownCase{"BothWithoutTheFile", true, true, TownFile::Missing, true},
                                         TownCase{"PostalWithABadFile", false, true, TownFile::NotATownFile, true}),
                         test::CaseName());

} // namespace
} // namespace lumio
