// The saved selection: how "[Config]" reads and writes, and the job both front ends
// build from it.
#include "engine/job/savedselection.h"
#include "engine/run/jobsources.h"
#include "engine/service/searchparams.h"

#include "casename.h"
#include "tempdir.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::TempDir;
using test::WriteFileBytes;

// Two prefectures (the first with three cities) and the tree 麺 > ラーメン, つけ麺; 和食 > 寿司.
class TwoPrefectures : public RefDatabase {
public:
    // The job is expected to name "P1" only when its prefecture index is 1, so index 1 is this
    // list's first entry. Index 0 and -1 leave the name empty and tick positions in this two-entry
    // list.
    std::vector<std::string> QueryPrefectures() override { return {"P1", "P2"}; }
    std::vector<std::string> QueryCities(int areaId) override
    {
        // Only area 1 has cities. With Area=1 the SelArea ticks address C1, C2 and C3, so "101"
        // ticks positions 0 and 2. Area=2 picks a prefecture with no cities, which a refused case
        // expects to fail.
        return areaId == 1 ? std::vector<std::string>{"C1", "C2", "C3"} : std::vector<std::string>{};
    }
    std::vector<CategoryRow> QueryCategories() override
    {
        // Read in this order, the rows give the five nodes M1, S1, S2, M2 and S3, at tick
        // positions 0 to 4. Only the small ones (1, 2 and 4) reach categoryIndexList, so "01001"
        // gives "1,4,".
        return {{"1", "M1", "11", "S1"}, {"1", "M1", "12", "S2"}, {"2", "M2", "21", "S3"}};
    }
    // These two stay empty because no case here expects any rows from them.
    std::vector<CityRow> QueryTickedPrefectureCities(const std::vector<int>&) override { return {}; }
    std::vector<CityRow> QueryNamedCities(const std::vector<std::string>&, int) override { return {}; }
};

struct SavedCase {
    const char* name;
    // Appended after "[Config]\r\n", so each key needs its own "\r\n".
    const char* config; // the lines of [Config]
    // The order the job should carry once an out-of-list value has fallen back to 0.
    int sortIndex;
    // The value is -1 when Area lies past the combo entries, and 0 when the entries are
    // prefectures.
    int prefectureIndex;
    std::vector<int> tickedAreas; // positions in the list
    // Comma-terminated tick positions of the ticked small categories, in tree order.
    const char* categoryIndexList;
    bool payPayOnly;
    bool uniqueRows;
};

class SavedJob : public testing::TestWithParam<SavedCase> {};

// The runner's job, and the values the window puts in its controls, from one reading.
TEST_P(SavedJob, ReadsAsTheWindowRestoresIt)
{
    const SavedCase& row = GetParam();
    TempDir dir;
    // An unrelated [Service] section comes first, so the reader has to find [Config] after another
    // section rather than at the top of the file.
    WriteFileBytes(dir / "lmp.ini", std::string("[Service]\r\nWebHost=example.test\r\n[Config]\r\n") + row.config);
    const SavedSelection saved = ReadSavedSelection(dir / "lmp.ini");
    // The value is true because [Config] is present; a missing file reads as not stored.
    EXPECT_TRUE(saved.stored);
    TwoPrefectures database;
    const HarvestJob job = JobFromSavedSelection(saved, database, dir / "out.csv");
    EXPECT_EQ(job.outputPath, dir / "out.csv");
    EXPECT_EQ(job.sortIndex, row.sortIndex);
    EXPECT_EQ(job.area.prefectureIndex, row.prefectureIndex);
    std::vector<int> ticked;
    // Only the list positions are compared, not the entries' names.
    for (const AreaEntry& entry : job.area.ticked)
        ticked.push_back(entry.position);
    EXPECT_EQ(ticked, row.tickedAreas);
    EXPECT_EQ(job.area.prefectureName, row.prefectureIndex == 1 ? "P1" : "");
    EXPECT_EQ(job.categoryIndexList, row.categoryIndexList);
    // Every case expects the same five node texts, each with a leading space, whatever is ticked.
    EXPECT_EQ(job.nodeTexts, (std::vector<std::string>{" M1", " S1", " S2", " M2", " S3"}));
    EXPECT_EQ(job.payPayOnly, row.payPayOnly);
    EXPECT_EQ(job.uniqueRows, row.uniqueRows);
}

// In EveryKey, Option1 and Option2 set payPayOnly and uniqueRows, and Area=1 with "101" ticks C1
// and C3. EmptySelArea ticks both prefectures, and "11111" keeps the small nodes 1, 2 and 4.
// "10011" ticks M1, M2 and S3, so only "4," remains. Area=3 lies past the two prefectures, so the
// index is -1 and the list is prefectures. "01" under Area=1 ticks C2 alone, and the missing third
// digit leaves C3 unticked.
INSTANTIATE_TEST_SUITE_P(
    Rows, SavedJob,
    testing::Values(
        SavedCase{"EveryKey",
                  "Sort=2\r\nOption1=1\r\nOption2=1\r\nArea=1\r\nSelArea=101\r\nCategory=01001\r\n",
                  2,
                  1,
                  {0, 2},
                  "1,4,",
                  true,
                  true},
        // Out of the list: the first order, the one whose request it sent before.
        SavedCase{"SortAboveTheList", "Sort=7\r\nSelArea=1\r\nCategory=01\r\n", 0, 0, {0}, "1,", false, false},
        SavedCase{"SortBelowTheList", "Sort=-1\r\nSelArea=1\r\nCategory=01\r\n", 0, 0, {0}, "1,", false, false},
        SavedCase{"SortNotANumber",
                  "Sort=x\r\nOption1=x\r\nSelArea=1\r\nCategory=01\r\n",
                  0,
                  0,
                  {0},
                  "1,",
                  false,
                  false},
        SavedCase{"EmptySelAreaTicksEveryEntry", "Sort=3\r\nCategory=11111\r\n", 3, 0, {0, 1}, "1,2,4,", false, false},
        // A middle category ticked on its own adds nothing.
        SavedCase{"OnlySmallCategoriesCount", "SelArea=01\r\nCategory=10011\r\n", 0, 0, {1}, "4,", false, false},
        SavedCase{"AreaOutsideTheComboListsPrefectures",
                  "Area=3\r\nSelArea=11\r\nCategory=001\r\n",
                  0,
                  -1,
                  {0, 1},
                  "2,",
                  false,
                  false},
        SavedCase{"ShortTickStringsLeaveTheRestUnticked",
                  "Area=1\r\nSelArea=01\r\nCategory=01\r\n",
                  0,
                  1,
                  {1},
                  "1,",
                  false,
                  false}),
    test::CaseName());

struct RefusedCase {
    const char* name;
    const char* config;
    // A fragment that the refusal's message has to contain, not the whole message.
    const char* message;
};

class SavedJobRefused : public testing::TestWithParam<RefusedCase> {};

// A call that returns fails the case, and only a JobSourceError is caught, so any other exception
// fails the case as well.
TEST_P(SavedJobRefused, NamesTheKeys)
{
    TempDir dir;
    WriteFileBytes(dir / "lmp.ini", std::string("[Config]\r\n") + GetParam().config);
    TwoPrefectures database;
    try {
        JobFromSavedSelection(ReadSavedSelection(dir / "lmp.ini"), database, dir / "out.csv");
        ADD_FAILURE() << "no refusal";
    } catch (const JobSourceError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

// "00" ticks neither prefecture. Area=2 has no cities to tick. A missing Category line ticks
// nothing. "10010" ticks only the middle nodes M1 and M2, so no small category is chosen.
INSTANTIATE_TEST_SUITE_P(
    Rows, SavedJobRefused,
    testing::Values(RefusedCase{"NoArea", "SelArea=00\r\nCategory=01\r\n", "Area と SelArea"},
                    RefusedCase{"CityModeWithoutCities", "Area=2\r\nCategory=01\r\n", "Area と SelArea"},
                    RefusedCase{"NoCategory", "SelArea=1\r\n", "Category"},
                    RefusedCase{"MiddleCategoryOnly", "SelArea=1\r\nCategory=10010\r\n", "Category"}),
    test::CaseName());

// Whatever the stored order, the search sends what the order read from it sends.
TEST(SavedSort, OutOfTheListSendsTheFirstOrdersRequest)
{
    // The values -1, 4 and 7 lie outside 0 to 3. Each must map to order 0, and the raw value must
    // build the same filter suffix as 0, so the request sent does not depend on which mapping is
    // used.
    for (const int stored : {-1, 4, 7}) {
        EXPECT_EQ(SortOrderOf(stored), 0) << stored;
        EXPECT_EQ(FilterSortSuffix(false, SortOrderOf(stored)), FilterSortSuffix(false, stored)) << stored;
    }
    for (const int stored : {0, 1, 2, 3})
        EXPECT_EQ(SortOrderOf(stored), stored);
}

// With no file, nothing is stored and every field keeps its default.
TEST(SavedSelectionFile, MissingFileGivesTheDefaults)
{
    TempDir dir;
    const SavedSelection saved = ReadSavedSelection(dir / "lmp.ini");
    EXPECT_FALSE(saved.stored);
    EXPECT_EQ(saved.sortIndex, 0);
    EXPECT_EQ(saved.areaIndex, 0);
    // An absent area string ticks every entry, while an absent category string ticks none.
    EXPECT_EQ(saved.AreaTicks(2), (std::vector<bool>{true, true}));
    EXPECT_EQ(saved.CategoryTicks(2), (std::vector<bool>{false, false}));
}

TEST(SavedSelectionFile, WritesANewFileInOrderAndReadsItBack)
{
    TempDir dir;
    SavedSelection selection;
    selection.sortIndex = 3;
    selection.payPayOnly = true;
    selection.areaIndex = 13;
    // Each bool becomes a '0' or '1' character, so this gives "011".
    selection.areaTicks = TickString({false, true, true});
    selection.categoryTicks = TickString({false, true});
    selection.newOnly = true;
    selection.recordHistory = false;
    selection.postalLocal = true;
    WriteSavedSelection(dir / "lmp.ini", selection);
    std::string text = test::ReadFileBytes(dir / "lmp.ini");
    // Removing '\r' makes the comparison independent of the line ending that is written.
    std::erase(text, '\r');
    // The keys come in a fixed order. payPayOnly and uniqueRows write Option1 and Option2. newOnly
    // writes Option3, recordHistory writes History, and postalLocal writes Option6. Fields left at
    // their defaults write 0.
    EXPECT_EQ(text, "[Config]\nSort=3\nOption1=1\nOption2=0\nArea=13\nSelArea=011\nCategory=01\nOption3=1\nHistory=0\n"
                    "Option4=0\nOption5=0\nOption6=1\nOption7=0\n");
    const SavedSelection again = ReadSavedSelection(dir / "lmp.ini");
    EXPECT_TRUE(again.stored);
    EXPECT_EQ(again.sortIndex, 3);
    EXPECT_TRUE(again.payPayOnly);
    EXPECT_FALSE(again.uniqueRows);
    EXPECT_TRUE(again.newOnly);
    EXPECT_FALSE(again.recordHistory);
    EXPECT_FALSE(again.townSearch);
    EXPECT_TRUE(again.postalLocal);
    EXPECT_EQ(again.areaIndex, 13);
    // A stored string shorter than the list is padded with false, so "011" read for 4 entries ends
    // unticked. This differs from an absent string, which ticks every entry.
    EXPECT_EQ(again.AreaTicks(4), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(again.CategoryTicks(3), (std::vector<bool>{false, true, false}));
}

// Indexes 0 to count are kept, so 47 prefectures give 48 combo entries. Anything past count, or
// negative, becomes -1.
TEST(SavedSelectionFile, AreaComboIndexKeepsTheComboEntries)
{
    EXPECT_EQ(AreaComboIndex(0, 47), 0);
    EXPECT_EQ(AreaComboIndex(47, 47), 47);
    EXPECT_EQ(AreaComboIndex(48, 47), -1);
    EXPECT_EQ(AreaComboIndex(-1, 47), -1);
}

} // namespace
} // namespace lumio
