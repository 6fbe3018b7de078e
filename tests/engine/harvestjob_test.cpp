// Whole runs of the worker against the fake map and postal-code services.
#include "engine/output/csvwriter.h"
#include "engine/run/harvestworker.h"
#include "fakesites.h"
#include "fixture.h"
#include "recordingwindow.h"
#include "runservices.h"

#include "fakeservice.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumio {
namespace {

using test::FakeReply;
using test::FakeService;
using test::Fixture;
using test::RecordingWindow;
using test::Sjis;
using test::TempDir;

// A search reply with zero results, so each pair ends right after its search.
constexpr const char* kEmptySearch = R"({"ResultInfo":{"Count":0},"Feature":[]})";

// Each test gets a fresh temp dir, a fake service, and services aimed at that service's origin
// with tmp.dat as the scratch file.
class HarvestJobTest : public testing::Test {
protected:
    // Members are built in declaration order, so dir_ and service_ already exist when services_
    // uses them.
    HarvestJobTest() : services_(test::MakeRunServices(service_.Origin(), dir_ / "tmp.dat")) {}

    // nodeTexts[0] is " 麺", and each category follows with its index added to categoryIndexList.
    // For example, {"ラーメン", "うどん"} gives nodeTexts {" 麺", " ラーメン", " うどん"} and the list "1,2,".
    // The ticked area is a placeholder, since the window supplies the area lines.
    HarvestJob Job(std::vector<std::string> categories) const
    {
        HarvestJob job;
        job.outputPath = dir_ / "out.csv";
        job.nodeTexts = {" 麺"};
        for (const std::string& category : categories) {
            job.categoryIndexList += std::to_string(job.nodeTexts.size()) + ",";
            job.nodeTexts.push_back(" " + category);
        }
        job.area.ticked = {{0, "unused"}};
        return job;
    }

    // Produces the "id,city,lat,lon" form, for example "13101,東京都千代田区,35.0,139.0".
    static std::string AreaLine(const std::string& id, const std::string& city)
    {
        return id + "," + city + ",35.0,139.0";
    }

    RunOutcome Run(const HarvestJob& job, RecordingWindow& window)
    {
        // WithAreaLines hands the worker the job together with the window's area lines. After
        // Execute, runActive must be cleared and exactly one outcome reported.
        HarvestWorker worker(window.WithAreaLines(job), window, services_.deps);
        worker.Execute();
        EXPECT_FALSE(worker.runActive.load());
        EXPECT_EQ(window.outcomes.size(), 1u);
        // A default outcome comes back when none was reported, so a missing NotifyDone fails the
        // check above instead of reading out of range.
        return window.outcomes.empty() ? RunOutcome{} : window.outcomes.back();
    }

    // Paths come in arrival order, without their query strings.
    std::vector<std::string> RequestedPaths() const
    {
        std::vector<std::string> paths;
        for (const test::RecordedRequest& request : service_.Requests())
            paths.push_back(request.path);
        return paths;
    }

    std::string Csv() const { return test::ReadFileBytes(dir_ / "out.csv"); }

    TempDir dir_;
    FakeService service_;
    test::RunServices services_;
};

TEST_F(HarvestJobTest, RequestSequenceUrlsWaitsAndSteps)
{
    service_.Serve("/", FakeReply::Text(Fixture("home.html")));
    service_.Serve("/proxy/search", FakeReply::Text(kEmptySearch));
    RecordingWindow window;
    window.areaLines = {AreaLine("1101", "北海道札幌市中央区"), AreaLine("1102", "北海道札幌市北区"),
                        AreaLine("13101", "東京都千代田区")};
    HarvestJob job = Job({"ラーメン", "うどん", "そば"});
    job.payPayOnly = true;
    job.sortIndex = 3;

    const RunOutcome outcome = Run(job, window);

    // The id is fetched before the 1st and the 9th search.
    std::vector<std::string> expectedPaths = {"/"};
    // Searches one to eight; the id fetch is repeated before the ninth.
    for (int n = 1; n <= 8; ++n)
        expectedPaths.push_back("/proxy/search");
    expectedPaths.push_back("/");
    expectedPaths.push_back("/proxy/search");
    EXPECT_EQ(RequestedPaths(), expectedPaths);

    const auto searches = service_.RequestsTo("/proxy/search");
    ASSERT_EQ(searches.size(), 9u);
    // Index 2 is the third pair: the first area with the third category, そば. City and category are
    // joined by '+'. payPayOnly gives filter=paypay, sortIndex 3 gives sort=geo, and currentdate
    // is the fixed date.
    EXPECT_EQ(searches[2].target,
              "/proxy/search?&query=%E5%8C%97%E6%B5%B7%E9%81%93%E6%9C%AD%E5%B9%8C%E5%B8%82%E4%B8%AD%E5%A4%AE%E5%8C%BA"
              "+%E3%81%9D%E3%81%B0&filter=paypay&sort=geo&mode=default&research=1&results=40&currentdate=20240131"
              "&device=pc&isArea=0&eappid=dj0%7EzaiY");

    // A 500 ms wait follows each id fetch and 300 ms follows each search: ten waits for ten
    // requests.
    std::vector<int> expectedWaits = {500};
    for (int n = 1; n <= 8; ++n)
        expectedWaits.push_back(300);
    expectedWaits.push_back(500);
    expectedWaits.push_back(300);
    EXPECT_EQ(*services_.waits, expectedWaits);

    // The area lines came with the job: the worker's first step is the bar's.
    ASSERT_GE(window.calls.size(), 3u);
    // The bar's maximum is the pair count: 3 areas × 3 categories = 9.
    EXPECT_EQ(window.calls[0], "init 9");
    EXPECT_EQ(window.calls[1], "step");
    EXPECT_EQ(window.calls[2], "status 北海道札幌市中央区 - ラーメン : 0/0件 取得中");
    // One step for each of the nine pairs.
    EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "step"), 9);
    EXPECT_EQ(window.calls.back(), "done");
    EXPECT_EQ(outcome.result, RunResult::NothingFound);
    // Even with nothing found, the file holds the header line.
    EXPECT_EQ(Csv(), std::string(CsvHeaderLine()) + "\r\n");
}

// A description that a spreadsheet would run as a formula: its cell gets the apostrophe,
// and every other byte of the file stays as in the run without it.
TEST_F(HarvestJobTest, FormulaInADescriptionIsWrittenAsText)
{
    std::string page = Fixture("detail_full.html");
    // This matches the description as it sits, escaped, in the page's embedded JSON.
    const std::string description = R"(\"description\":\"こだわりの\\\"スープ\\\"\")";
    const std::size_t at = page.find(description);
    ASSERT_NE(at, std::string::npos);
    page.replace(at, description.size(), R"(\"description\":\"=HYPERLINK(A1&B1)詳しくは\")");
    // The first reply of a route goes out first: G1's one request gets this page.
    service_.Serve("/v3/place/G1", FakeReply::Text(page));
    test::ServeTwoPlaces(service_);
    RecordingWindow window;
    window.areaLines = {AreaLine("13101", "東京都千代田区")};

    Run(Job({"ラーメン"}), window);

    std::string expected = Fixture("expected_small_run.csv");
    // Every eight-character "{ORIGIN}" is replaced with the fake service's origin, which differs
    // from run to run.
    for (std::size_t origin; (origin = expected.find("{ORIGIN}")) != std::string::npos;)
        expected.replace(origin, 8, service_.Origin());
    // The expected file's cell for the original description, in code page 932. Only this cell
    // changes, gaining a leading apostrophe.
    const std::string cell = Sjis(R"(,"こだわりの\\スープ\\",)");
    const std::size_t cellAt = expected.find(cell);
    ASSERT_NE(cellAt, std::string::npos);
    expected.replace(cellAt, cell.size(), Sjis(R"(,"'=HYPERLINK(A1&B1)詳しくは",)"));
    EXPECT_EQ(Csv(), expected);
}

TEST_F(HarvestJobTest, SmallRunWritesTheExpectedCsvBytes)
{
    test::ServeTwoPlaces(service_);
    RecordingWindow window;
    window.areaLines = {AreaLine("13101", "東京都千代田区")};

    const RunOutcome outcome = Run(Job({"ラーメン"}), window);

    std::string expected = Fixture("expected_small_run.csv");
    for (std::size_t at; (at = expected.find("{ORIGIN}")) != std::string::npos;)
        expected.replace(at, 8, service_.Origin());
    EXPECT_EQ(Csv(), expected);
    EXPECT_EQ(outcome.result, RunResult::RowsWritten);
    EXPECT_EQ(outcome.rowsWritten, 2);
    EXPECT_EQ(outcome.failure, RunFailure::None);
    EXPECT_EQ(window.Statuses(), (std::vector<std::string>{"東京都千代田区 - ラーメン : 1/2件 取得中",
                                                           "東京都千代田区 - ラーメン : 2/2件 取得中"}));
    // After one id fetch and one search, each place gets its detail page and then a postal lookup.
    EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{"/", "/proxy/search", "/v3/place/G1", "/PostanWs.aspx",
                                                          "/v3/place/G2", "/PostanWs.aspx"}));
    // Waits match requests one to one: 500 after the id, 300 after the search and after each
    // postal lookup, and 1000 after each detail page.
    EXPECT_EQ(*services_.waits, (std::vector<int>{500, 300, 1000, 300, 1000, 300}));
    // The scratch file is gone once the run ends.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "tmp.dat"));
}

TEST_F(HarvestJobTest, StopDuringTheThirdPairKeepsAWellFormedCsv)
{
    test::ServeTwoPlaces(service_);
    RecordingWindow window;
    window.areaLines = {AreaLine("13101", "東京都千代田区"), AreaLine("13102", "東京都中央区")};
    // Every pair lists the same two places: the stop must meet a detail page being fetched,
    // not one this run has read already.
    services_.deps.reuseFetched = false;
    // Two areas × two categories gives four pairs, each listing G1 and G2.
    HarvestWorker worker(window.WithAreaLines(Job({"ラーメン", "うどん"})), window, services_.deps);
    int statuses = 0;
    // The first place of the third pair: the user confirms the cancel.
    window.onStatus = [&](const std::string&) {
        // Each place shows one status, so each pair shows two; the fifth status is therefore the
        // first place of the third pair.
        if (++statuses == 5)
            worker.Terminate();
    };
    worker.Execute();

    ASSERT_EQ(window.outcomes.size(), 1u);
    EXPECT_TRUE(window.outcomes[0].stopped);
    // Four rows come from the first two pairs, plus the row being fetched when the stop came.
    EXPECT_EQ(window.outcomes[0].rowsWritten, 5);
    // Three pairs were begun, so three steps.
    EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "step"), 3);
    // The begun detail step ends without a postal lookup; nothing starts after it.
    const std::vector<std::string> paths = RequestedPaths();
    // 1 id fetch + 2 pairs × (search + 2 × (detail + postal)) = 11, then the third pair's search
    // and G1's detail page make 13.
    ASSERT_EQ(paths.size(), 13u);
    EXPECT_EQ(paths.back(), "/v3/place/G1");

    const std::string csv = Csv();
    ASSERT_TRUE(csv.ends_with("\r\n"));
    std::vector<std::string> lines;
    // The file is split on CRLF; a bare LF inside a row is caught by the check below.
    for (std::size_t start = 0, end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(csv.substr(start, end - start));
    // The header and five rows.
    ASSERT_EQ(lines.size(), 6u);
    for (const std::string& line : lines) {
        std::size_t separators = 0;
        for (std::size_t at = 0; (at = line.find("\",\"", at)) != std::string::npos; ++at)
            ++separators;
        // 22 quoted fields joined by 21 "\",\"" separators, for the header and every row, the cut
        // one included.
        EXPECT_EQ(separators, 21u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
    // The cut row has an empty first field and category ラーメン, ends with G1's link, and lacks the
    // postal mark because its lookup never ran.
    EXPECT_TRUE(lines[5].starts_with("\"\",\"" + Sjis("ラーメン") + "\""));
    EXPECT_TRUE(lines[5].ends_with("/place?gid=G1\""));
    // A complete row carries the postal code from its lookup.
    EXPECT_NE(lines[1].find(Sjis("〒101-0041")), std::string::npos);
    EXPECT_EQ(lines[5].find(Sjis("〒")), std::string::npos);
}

TEST_F(HarvestJobTest, StopDuringTheSearchDownloadShowsTheCountSoFar)
{
    service_.Serve("/", FakeReply::Text(Fixture("home.html")));
    RecordingWindow window;
    window.areaLines = {AreaLine("13101", "東京都千代田区")};
    HarvestWorker worker(window.WithAreaLines(Job({"ラーメン", "うどん"})), window, services_.deps);
    // The user cancels while the search is on its way; the reply's first token is no "gid".
    service_.Handle("/proxy/search", [&worker](const test::RecordedRequest&) {
        worker.Terminate();
        return FakeReply::Text(Fixture("search_two.json"));
    });
    worker.Execute();

    // Only the pair's opening status appears; no place from the reply was counted.
    EXPECT_EQ(window.Statuses(), (std::vector<std::string>{"東京都千代田区 - ラーメン : 0/0件 取得中"}));
    EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{"/", "/proxy/search"}));
    ASSERT_EQ(window.outcomes.size(), 1u);
    EXPECT_TRUE(window.outcomes[0].stopped);
    EXPECT_EQ(Csv(), std::string(CsvHeaderLine()) + "\r\n");
}

TEST_F(HarvestJobTest, UnreachableServiceEndsWithNine)
{
    // The fixture's services are replaced by ones aimed at an origin that refuses connections.
    services_ = test::MakeRunServices(FakeService::RefusedOrigin(), dir_ / "tmp.dat");
    RecordingWindow window;
    window.areaLines = {AreaLine("13101", "東京都千代田区"), AreaLine("13102", "東京都中央区")};

    const RunOutcome outcome = Run(Job({"ラーメン"}), window);

    EXPECT_EQ(outcome.result, RunResult::ServiceUnreachable);
    EXPECT_EQ(outcome.failure, RunFailure::None);
    EXPECT_EQ(Csv(), std::string(CsvHeaderLine()) + "\r\n");
    // The run ends at its first request without an answer: no pair passes unanswered.
    EXPECT_EQ(*services_.waits, (std::vector<int>{500}));
    EXPECT_TRUE(window.Statuses().empty());
    EXPECT_TRUE(outcome.outageStopped);
    // No pair counts as done.
    EXPECT_EQ(outcome.account.pairsDone, 0);
}

TEST_F(HarvestJobTest, FailedDownloadsNeverReadAnEarlierBody)
{
    service_.Serve("/", FakeReply::Text(Fixture("home.html")));
    // The first search answers, every later one fails.
    service_.Serve("/proxy/search", FakeReply::Text(Fixture("search_two.json")));
    service_.Serve("/proxy/search", FakeReply::Failing(test::Fault::ResetBeforeAnswer));
    service_.Serve("/v3/place/G1", FakeReply::Text(Fixture("detail_full.html")));
    service_.Serve("/v3/place/G2", FakeReply::Failing(test::Fault::CloseBeforeAnswer));
    service_.Serve("/PostanWs.aspx", FakeReply::Text(Fixture("postal_first_line.xml")));
    RecordingWindow window;
    window.areaLines = {AreaLine("13101", "東京都千代田区")};
    HarvestJob job = Job({"ラーメン", "うどん"});

    const RunOutcome outcome = Run(job, window);

    // The second search failed: no places, although the scratch file held a reply.
    EXPECT_EQ(window.Statuses().back(), "東京都千代田区 - うどん : 0/0件 取得中");
    // The second place's detail failed: its row carries the search columns only.
    const std::string csv = Csv();
    // The second row is found by its category text 中華 after a CRLF, so it exists even though its
    // detail page failed.
    const std::size_t secondRow = csv.find("\r\n\"\",\"" + Sjis("中華") + "\"");
    ASSERT_NE(secondRow, std::string::npos) << csv;
    EXPECT_EQ(outcome.rowsWritten, 2);
    // Only G1 got a postal lookup; G2's failed detail led to none.
    EXPECT_EQ(service_.RequestsTo("/PostanWs.aspx").size(), 1u);
}

TEST_F(HarvestJobTest, OutputThatCannotBeCreatedStillEndsTheRun)
{
    service_.Serve("/", FakeReply::Text(Fixture("home.html")));
    // A leftover scratch file must be removed even when the output cannot be created.
    test::WriteFileBytes(dir_ / "tmp.dat", "left over");
    RecordingWindow window;
    window.areaLines = {AreaLine("13101", "東京都千代田区")};
    HarvestJob job = Job({"ラーメン"});
    job.outputPath = dir_ / "missing" / "out.csv";

    const RunOutcome outcome = Run(job, window);

    EXPECT_EQ(outcome.failure, RunFailure::OutputNotCreatable);
    EXPECT_NE(outcome.failureMessage.find((dir_ / "missing" / "out.csv").string()), std::string::npos);
    // Only "done" is logged: no progress bar and no status.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"done"}));
    EXPECT_EQ(service_.RequestCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(job.outputPath));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "tmp.dat"));
}

TEST_F(HarvestJobTest, FullDiskIsAFailureNotASuccess)
{
    RecordingWindow window;
    window.areaLines = {AreaLine("13101", "東京都千代田区")};
    HarvestJob job = Job({"ラーメン"});
    // /dev/full can be opened, but every write to it fails for lack of space.
    job.outputPath = "/dev/full";

    const RunOutcome outcome = Run(job, window);

    EXPECT_EQ(outcome.failure, RunFailure::OutputWriteFailed);
    EXPECT_NE(outcome.failureMessage.find("/dev/full"), std::string::npos);
    // result and failure are separate: nothing was found, and the write also failed.
    EXPECT_EQ(outcome.result, RunResult::NothingFound);
    // The failure ends the run before any request.
    EXPECT_EQ(service_.RequestCount(), 0u);
}

TEST_F(HarvestJobTest, DatabaseFailureIsReportedWithItsMessage)
{
    RecordingWindow window;
    // LoadAreaList throws RefDbError with this text.
    window.areaQueryError = "no such table: T02_AREA_M";

    const RunOutcome outcome = Run(Job({"ラーメン"}), window);

    EXPECT_EQ(outcome.failure, RunFailure::AreaQueryFailed);
    EXPECT_NE(outcome.failureMessage.find("no such table: T02_AREA_M"), std::string::npos);
    // The header is still written before the failure ends the run.
    EXPECT_EQ(Csv(), std::string(CsvHeaderLine()) + "\r\n");
    EXPECT_EQ(service_.RequestCount(), 0u);
}

TEST_F(HarvestJobTest, TwoRunsInARowStartClean)
{
    test::ServeTwoPlaces(service_);
    const std::vector<std::string> areaLines = {AreaLine("13101", "東京都千代田区")};
    const HarvestJob job = Job({"ラーメン"});

    RecordingWindow first;
    first.areaLines = areaLines;
    {
        // Start runs the job on another thread and Join waits for it. The scope ends this worker
        // before the second run begins.
        HarvestWorker worker(first.WithAreaLines(job), first, services_.deps);
        worker.Start();
        worker.Join();
    }
    const std::string firstCsv = Csv();
    const std::vector<std::string> firstPaths = RequestedPaths();
    // The request log is cleared so the second run's requests are compared on their own.
    service_.ClearRequests();

    RecordingWindow second;
    second.areaLines = areaLines;
    const RunOutcome outcome = Run(job, second);

    // Each run fetches the id before its first search and writes the same file.
    EXPECT_EQ(RequestedPaths(), firstPaths);
    EXPECT_EQ(RequestedPaths().front(), "/");
    EXPECT_EQ(Csv(), firstCsv);
    EXPECT_EQ(second.calls, first.calls);
    EXPECT_EQ(outcome.result, RunResult::RowsWritten);
}

TEST_F(HarvestJobTest, MalformedCategoryEntriesAndAreaLinesAreSkipped)
{
    service_.Serve("/", FakeReply::Text(Fixture("home.html")));
    service_.Serve("/proxy/search", FakeReply::Text(kEmptySearch));
    RecordingWindow window;
    // The first line has no longitude and is skipped; the second is kept.
    window.areaLines = {"13101,東京都千代田区,35.0,", AreaLine("13102", "東京都中央区")};
    HarvestJob job = Job({"ラーメン"});
    // "x" is not a number and 99 lies past nodeTexts; only 1 (ラーメン) names a category.
    job.categoryIndexList = "x,1,99,";

    Run(job, window);

    // 6 equals the 2 area lines times the 3 entries in the list, malformed ones included; only one
    // pair shows a status.
    EXPECT_EQ(window.calls[0], "init 6");
    EXPECT_EQ(window.Statuses(), (std::vector<std::string>{"東京都中央区 - ラーメン : 0/0件 取得中"}));
}

} // namespace
} // namespace lumio
