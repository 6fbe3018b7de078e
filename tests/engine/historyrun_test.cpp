// Runs that remember their places: the second run of a selection writes what is new,
// what changed and what is no longer listed, and new-places-only fetches only the new.
#include "engine/history/differencefiles.h"
#include "engine/journal/resumejob.h"
#include "engine/journal/runjournal.h"
#include "engine/output/csvreader.h"
#include "engine/output/csvwriter.h"
#include "fixture.h"
#include "placesiterun.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lumio {
namespace {

using test::FakeReply;
using test::Sjis;
using test::StopPlan;
using test::WholeRunResult;

// Two cities, one category, two places a search: GAAA, GAAB | GAAC, GAAD.
constexpr test::SiteShape kShape{2, 1, 2};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The records of a difference file after its header (fields unquoted).
std::vector<std::vector<std::string>> Records(const std::filesystem::path& file)
{
    std::istringstream in(test::ReadFileBytes(file));
    CsvReader reader(in);
    CsvRecord record;
    std::vector<std::vector<std::string>> records;
    reader.Next(record);
    while (reader.Next(record))
        records.push_back(record.fields);
    return records;
}

class HistoryRun : public test::PlaceSiteRun {
protected:
    HistoryRun() : PlaceSiteRun(kShape) {}

    HarvestJob Job(bool newOnly = false, const std::string& name = "out") const
    {
        HarvestJob job = site_.Job(dir_ / (name + ".csv"));
        job.historyFile = dir_ / (name + "-history.db");
        job.newOnly = newOnly;
        return job;
    }

    // The service a few weeks later: GAAA has a new telephone, GAAC a new review count,
    // GAAD is gone and GAAE has opened (the site has no page of it: its row is the listing's).
    void ChangeTheService()
    {
        site_.OverrideSearch(
            0, FakeReply::Text(Replaced(site_.SearchReply(0), "03-0000-0\"", "03-9999-0\""), "application/json"));
        const std::string second = Replaced(site_.SearchReply(1), "\"review\":2,", "\"review\":7,");
        site_.OverrideSearch(1, FakeReply::Text(Replaced(second, "GAAD", "GAAE"), "application/json"));
    }

    static const RunAccount& Account(const WholeRunResult& run) { return run.outcomes.at(0).account; }

    DifferenceFilePaths Differences(const std::string& name = "out") const
    {
        return DifferenceFilesOf(dir_ / (name + ".csv"));
    }
};

TEST_F(HistoryRun, TheSecondRunWritesWhatIsNewChangedAndNoLongerListed)
{
    const WholeRunResult first = RunJob(Job());
    EXPECT_TRUE(Account(first).history.used);
    EXPECT_EQ(Account(first).history.newPlaces, 4);
    EXPECT_EQ(Account(first).history.predecessor, "");
    EXPECT_FALSE(std::filesystem::exists(Differences().added)) << "no predecessor, no difference files";

    ChangeTheService();
    const WholeRunResult second = RunJob(Job());
    const HistoryAccount& history = Account(second).history;
    EXPECT_NE(history.predecessor, "");
    EXPECT_EQ(history.newPlaces, 1);
    EXPECT_EQ(history.changed, 1);
    EXPECT_EQ(history.notListed, 1);
    EXPECT_EQ(history.differenceFiles.size(), 3u);

    const auto added = Records(Differences().added);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(added[0][kColPageUrl].ends_with("gid=GAAE")) << added[0][kColPageUrl];
    const auto changed = Records(Differences().changed);
    ASSERT_EQ(changed.size(), 1u);
    ASSERT_EQ(changed[0].size(), kPlaceColumnCount + 3);
    EXPECT_EQ(changed[0][kColTel], "03-9999-0");
    EXPECT_EQ(changed[0][kPlaceColumnCount], Sjis("電話番号"));
    EXPECT_EQ(changed[0][kPlaceColumnCount + 1], "2024/01/31");
    // The old value beside the new one, from the history.
    EXPECT_EQ(changed[0][kPlaceColumnCount + 2], Sjis("電話番号: 03-0000-0 → 03-9999-0"));
    const auto notListed = Records(Differences().notListed);
    ASSERT_EQ(notListed.size(), 1u);
    EXPECT_EQ(notListed[0][kColName], Sjis("店GAAD"));
    EXPECT_EQ(notListed[0][kPlaceColumnCount], "2024/01/31");
    // The headers are the output's, then the extra columns, in code page 932.
    EXPECT_TRUE(
        test::ReadFileBytes(Differences().changed)
            .starts_with(std::string(CsvHeaderLine()) + Sjis(",\"変更項目\",\"前回の取得日\",\"変更内容\"\r\n")));
}

TEST_F(HistoryRun, NewPlacesOnlyFetchesTheOnePageOfTheNewPlace)
{
    RunJob(Job());
    ChangeTheService();
    const std::size_t before = service_.RequestsTo("/v3/place/").size();
    const WholeRunResult second = RunJob(Job(true));
    EXPECT_EQ(service_.RequestsTo("/v3/place/").size() - before, 1u);
    ASSERT_EQ(second.csv.rows.size(), 1u);
    EXPECT_TRUE(second.csv.rows[0][kColPageUrl].ends_with("gid=GAAE")) << second.csv.rows[0][kColPageUrl];
    const HistoryAccount& history = Account(second).history;
    EXPECT_EQ(history.passedOverKnown, 3);
    EXPECT_EQ(history.changed, -1);
    EXPECT_EQ(history.notListed, 1);
    EXPECT_FALSE(std::filesystem::exists(Differences().changed));
    EXPECT_TRUE(std::filesystem::exists(Differences().added));
}

TEST_F(HistoryRun, AWalkOfOnlyKnownPlacesHasFoundWhatItWasAskedFor)
{
    RunJob(Job());
    const WholeRunResult second = RunJob(Job(true));
    EXPECT_TRUE(second.csv.rows.empty());
    EXPECT_EQ(second.outcomes.at(0).result, RunResult::RowsWritten);
    EXPECT_EQ(Account(second).history.newPlaces, 0);
}

TEST_F(HistoryRun, AStoppedAndContinuedSecondRunGivesTheSameDifferences)
{
    // Two selections alike with histories of their own: "out" runs whole, "cut" is
    // stopped within its second run and continued.
    RunJob(Job(false, "out"));
    RunJob(Job(false, "cut"));
    ChangeTheService();
    RunJob(Job(false, "out"));
    const WholeRunResult stopped = RunJob(Job(false, "cut"), StopPlan{StopPlan::Kind::AfterRequests, 6});
    ASSERT_TRUE(Account(stopped).resumable);
    EXPECT_FALSE(std::filesystem::exists(Differences("cut").added)) << "a stopped run compares nothing";
    const std::optional<RunJournal> journal = ReadJournal(dir_ / "cut.csv");
    ASSERT_TRUE(journal);
    HarvestJob job = JobToContinue(*journal);
    job.historyFile = dir_ / "cut-history.db";
    const WholeRunResult resumed = RunJob(job);
    ASSERT_TRUE(Account(resumed).complete);
    EXPECT_EQ(test::ReadFileBytes(Differences("cut").added), test::ReadFileBytes(Differences("out").added));
    EXPECT_EQ(test::ReadFileBytes(Differences("cut").changed), test::ReadFileBytes(Differences("out").changed));
    EXPECT_EQ(test::ReadFileBytes(Differences("cut").notListed), test::ReadFileBytes(Differences("out").notListed));
}

TEST_F(HistoryRun, ADamagedHistoryNeverStopsTheHarvest)
{
    const WholeRunResult plain = RunJob(site_.Job(Output()));
    test::WriteFileBytes(dir_ / "out-history.db", "this is not a history, only some text\n");
    const WholeRunResult run = RunJob(Job());
    EXPECT_TRUE(Account(run).complete);
    EXPECT_EQ(run.csvBytes, plain.csvBytes);
    EXPECT_FALSE(Account(run).history.used);
    EXPECT_NE(Account(run).history.problem, "");
    EXPECT_NE(AccountText(Account(run), "").find("履歴: 使えませんでした"), std::string::npos);
    EXPECT_EQ(test::ReadFileBytes(dir_ / "out-history.db"), "this is not a history, only some text\n");
}

// Stale files an earlier run wrote go; a file of the user's under such a name stays.
TEST_F(HistoryRun, ARunWithoutPredecessorRemovesStaleDifferenceFiles)
{
    test::WriteFileBytes(Differences().added, AddedFileText({}));
    test::WriteFileBytes(Differences().notListed, NotListedFileText({}));
    test::WriteFileBytes(Differences().changed, "stale notes");
    const WholeRunResult run = RunJob(Job());
    EXPECT_TRUE(Account(run).history.compared);
    EXPECT_FALSE(std::filesystem::exists(Differences().added));
    EXPECT_FALSE(std::filesystem::exists(Differences().notListed));
    EXPECT_EQ(test::ReadFileBytes(Differences().changed), "stale notes");
}

TEST_F(HistoryRun, APartReadsTheHistoryAndRecordsNothing)
{
    RunJob(Job());
    ChangeTheService();
    HarvestJob part = Job(true);
    part.shardNumber = 2;
    part.shardCount = 2;
    const WholeRunResult run = RunJob(part);
    const HistoryAccount& history = Account(run).history;
    EXPECT_TRUE(history.used);
    EXPECT_FALSE(history.recorded);
    EXPECT_EQ(history.passedOverKnown, 1) << "GAAC is known; GAAE is new";
    ASSERT_EQ(run.csv.rows.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Differences().added));
}

} // namespace
} // namespace lumio
