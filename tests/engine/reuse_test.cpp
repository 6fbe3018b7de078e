// Places that recur within a run: their pages and postal answers are read once, the file
// is the same byte for byte as without reuse; one row per place on request.
#include "engine/journal/resumejob.h"
#include "engine/run/harvestworker.h"
#include "fakesites.h"
#include "fixture.h"
#include "recordingwindow.h"
#include "runservices.h"

#include "casename.h"
#include "fakeservice.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <numeric>

namespace lumio {
namespace {

using test::FakeReply;
using test::FakeService;
using test::Fixture;
using test::kKandaQuery;
using test::RecordingWindow;
using test::ServeTwoPlaces;
using test::TempDir;

LUMIO_PRINT_CASES_BY_NAME()

std::string AreaLine(const std::string& id, const std::string& city)
{
    // Joins an area id, a city and two fixed coordinates, e.g. AreaLine("13101", "東京都千代田区") gives
    // "13101,東京都千代田区,35.0,139.0".
    return id + "," + city + ",35.0,139.0";
}

// One case: the cities and categories walked, how the fake service answers, and the expected
// request counts with and without reuse; each difference between a pair is what the tests take as
// requests saved.
struct RecurrenceCase {
    const char* name;
    std::vector<std::string> cities;
    std::vector<std::string> categories;
    // Programs the service; called once for each of the two runs compared.
    void (*serve)(FakeService&);
    // Expected requests under /v3/place/; the tests subtract it from detailsWithout as
    // std::size_t, so it must not be the larger.
    std::size_t detailsWithReuse;
    std::size_t detailsWithout;
    // Expected requests to /PostanWs.aspx, under the same rule as the place-page counts.
    std::size_t postalWithReuse;
    std::size_t postalWithout;
};

// G1 twice in one reply, the second time with the other listing's search columns.
void ServeOnePlaceTwice(FakeService& service)
{
    ServeTwoPlaces(service);
    std::string reply = Fixture("search_two.json");
    // Turns the first quoted "G2" (4 bytes with its quotes) into "G1", so the search reply lists
    // G1 twice; if the fixture had no "G2", find would give npos and replace would throw
    // std::out_of_range.
    reply.replace(reply.find("\"G2\""), 4, "\"G1\"");
    service.ClearRoutes();
    service.Serve("/", FakeReply::Text(Fixture("home.html")));
    service.Serve("/proxy/search", FakeReply::Text(reply));
    service.Serve("/v3/place/G1", FakeReply::Text(Fixture("detail_full.html")));
    // Every postal query gets the same first-line answer, whatever it asks.
    service.Handle("/PostanWs.aspx",
                   [](const test::RecordedRequest&) { return FakeReply::Text(Fixture("postal_first_line.xml")); });
}

// Two different places at addresses of one postal query.
void ServeTwoPlacesOfOnePostalArea(FakeService& service)
{
    ServeTwoPlaces(service);
    std::string page = Fixture("detail_full.html");
    // Renames the place on G2's page, so G2 is a different place at the same address; with reuse
    // one postal request serves both (1 against 2 in the case table).
    page.replace(page.find("麺屋 一 本店"), std::string("麺屋 一 本店").size(), "麺屋 二");
    service.ClearRoutes();
    service.Serve("/", FakeReply::Text(Fixture("home.html")));
    service.Serve("/proxy/search", FakeReply::Text(Fixture("search_two.json")));
    service.Serve("/v3/place/G1", FakeReply::Text(Fixture("detail_full.html")));
    service.Serve("/v3/place/G2", FakeReply::Text(page));
    service.Handle("/PostanWs.aspx",
                   [](const test::RecordedRequest&) { return FakeReply::Text(Fixture("postal_first_line.xml")); });
}

// The first postal query of 神田 gets no answer; every later one does.
void ServeWithAPostalQueryUnansweredOnce(FakeService& service)
{
    ServeTwoPlaces(service);
    // The handler is copied by value ([=]), so the count lives behind a shared_ptr that every copy
    // shares.
    auto asked = std::make_shared<int>(0);
    const std::string first = Fixture("postal_first_line.xml");
    const std::string later = Fixture("postal_later_line.xml");
    service.Handle("/PostanWs.aspx", [=](const test::RecordedRequest& request) {
        // Queries other than kKandaQuery always get the later-line answer.
        if (request.query != kKandaQuery)
            return FakeReply::Text(later);
        // Only the first Kanda query has its connection closed before an answer; every later one
        // is answered. The case table expects 3 postal requests with reuse, one more than the same
        // two cities when every query is answered.
        return ++*asked == 1 ? FakeReply::Failing(test::Fault::CloseBeforeAnswer) : FakeReply::Text(first);
    });
}

// Each test runs the parameter's case twice and compares the two runs.
class RecurringPlaces : public testing::TestWithParam<RecurrenceCase> {
protected:
    // What one run leaves: the file with the service origin masked, the page and postal request
    // counts, the summed waits in ms and the first outcome the window got.
    struct Run {
        std::string csv;
        std::size_t details = 0;
        std::size_t postal = 0;
        int waitedMs = 0;
        RunOutcome outcome;
    };

    // Node 0 is the root " 麺" and each category becomes a further node; the size is read before
    // push_back, so two categories give categoryIndexList "1,2,".
    static HarvestJob Job(const std::filesystem::path& output, const std::vector<std::string>& categories)
    {
        HarvestJob job;
        job.outputPath = output;
        job.nodeTexts = {" 麺"};
        for (const std::string& category : categories) {
            job.categoryIndexList += std::to_string(job.nodeTexts.size()) + ",";
            job.nodeTexts.push_back(" " + category);
        }
        job.area.ticked = {{0, "unused"}};
        return job;
    }

    // Each call makes its own temporary directory and fake service, so the two runs of a test
    // share no file, route or recorded request.
    Run RunOnce(bool reuse, bool uniqueRows = false)
    {
        const RecurrenceCase& row = GetParam();
        TempDir dir;
        FakeService service;
        row.serve(service);
        test::RunServices services = test::MakeRunServices(service.Origin(), dir / "tmp.dat");
        services.deps.reuseFetched = reuse;
        RecordingWindow window;
        // Area ids count up from 13101, one per city in the case's order.
        for (std::size_t k = 0; k < row.cities.size(); ++k)
            window.areaLines.push_back(AreaLine(std::to_string(13101 + k), row.cities[k]));
        HarvestJob job = Job(dir / "out.csv", row.categories);
        job.uniqueRows = uniqueRows;
        HarvestWorker worker(window.WithAreaLines(job), window, services.deps);
        worker.Execute();
        Run run;
        // The origin differs between the services; the files are compared without it.
        run.csv = test::ReadFileBytes(dir / "out.csv");
        // Replaces every occurrence of the origin with {ORIGIN}, searching again from the start
        // until none is left.
        for (std::size_t at; (at = run.csv.find(service.Origin())) != std::string::npos;)
            run.csv.replace(at, service.Origin().size(), "{ORIGIN}");
        run.details = service.RequestsTo("/v3/place/").size();
        run.postal = service.RequestsTo("/PostanWs.aspx").size();
        // The sum of every wait the services recorded during this run.
        run.waitedMs = std::accumulate(services.waits->begin(), services.waits->end(), 0);
        // at(0) throws if the window was given no outcome.
        run.outcome = window.outcomes.at(0);
        return run;
    }
};

TEST_P(RecurringPlaces, SameFileWithFewerRequests)
{
    const RecurrenceCase& row = GetParam();
    // Same case with reuse on, then off; the files must match byte for byte while the counts
    // follow the table.
    const Run with = RunOnce(true);
    const Run without = RunOnce(false);

    EXPECT_EQ(with.csv, without.csv);
    EXPECT_EQ(with.details, row.detailsWithReuse);
    EXPECT_EQ(without.details, row.detailsWithout);
    EXPECT_EQ(with.postal, row.postalWithReuse);
    EXPECT_EQ(without.postal, row.postalWithout);
    // No request, no wait: 1000 ms for each page and 300 for each postal query saved.
    EXPECT_EQ(without.waitedMs - with.waitedMs, static_cast<int>(1000 * (row.detailsWithout - row.detailsWithReuse)
                                                                 + 300 * (row.postalWithout - row.postalWithReuse)));
    // Each page request saved is counted once as reused in the outcome's account.
    EXPECT_EQ(with.outcome.account.placePagesReused, static_cast<int>(row.detailsWithout - row.detailsWithReuse));
    EXPECT_EQ(with.outcome.account.postalAnswersReused, static_cast<int>(row.postalWithout - row.postalWithReuse));
}

// One row per place: the first listing of each place in walk order, and no request for
// the others; every listing still counts in the status line.
TEST_P(RecurringPlaces, OneRowPerPlace)
{
    const Run all = RunOnce(true);
    const Run unique = RunOnce(true, true);

    std::vector<std::string> firstOfEach;
    std::vector<std::string> seen;
    std::size_t start = 0;
    // Splits the file at CRLF, each line keeping its ending; the place key is the line's tail from
    // its last ',"'.
    for (std::size_t end; (end = all.csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = all.csv.substr(start, end - start + 2);
        const std::string url = line.substr(line.rfind(",\""));
        // The first line (start 0) is the header: it is kept but its tail is not added to seen;
        // every later line is kept only when its tail is new.
        if (start == 0 || std::find(seen.begin(), seen.end(), url) == seen.end()) {
            firstOfEach.push_back(line);
            if (start != 0)
                seen.push_back(url);
        }
    }
    // The unique-rows file must equal the kept lines joined in order.
    EXPECT_EQ(unique.csv, std::accumulate(firstOfEach.begin(), firstOfEach.end(), std::string()));
    // Each row the unique run drops counts as one duplicate passed over.
    EXPECT_EQ(unique.outcome.account.duplicatesPassedOver, all.outcome.rowsWritten - unique.outcome.rowsWritten);
    // With reuse, exactly one page request per distinct place.
    EXPECT_EQ(unique.details, seen.size());
}

// Counts in each row are details with and without reuse, then postal with and without; e.g.
// TwiceInOneReply expects 1 page and 1 postal request with reuse against 2 and 2 without.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecurringPlaces,
    testing::Values(RecurrenceCase{"SamePlaceInTwoCategoriesOfOneCity",
                                   {"東京都千代田区"},
                                   {"ラーメン", "つけ麺"},
                                   ServeTwoPlaces,
                                   2,
                                   4,
                                   2,
                                   4},
                    RecurrenceCase{"SamePlaceInTwoCities",
                                   {"東京都千代田区", "東京都中央区"},
                                   {"ラーメン"},
                                   ServeTwoPlaces,
                                   2,
                                   4,
                                   2,
                                   4},
                    RecurrenceCase{"TwiceInOneReply", {"東京都千代田区"}, {"ラーメン"}, ServeOnePlaceTwice, 1, 2, 1, 2},
                    RecurrenceCase{"TwoPlacesOfOnePostalArea",
                                   {"東京都千代田区"},
                                   {"ラーメン"},
                                   ServeTwoPlacesOfOnePostalArea,
                                   2,
                                   2,
                                   1,
                                   2},
                    RecurrenceCase{"PostalQueryWithoutAnswerIsAskedAgain",
                                   {"東京都千代田区", "東京都中央区"},
                                   {"ラーメン"},
                                   ServeWithAPostalQueryUnansweredOnce,
                                   2,
                                   4,
                                   3,
                                   4}),
    test::CaseName());

// A continued run of one row per place counts the places the file already has.
TEST(UniqueRowsResumed, NoPlaceIsWrittenTwice)
{
    TempDir dir;
    FakeService service;
    ServeTwoPlaces(service);
    const std::vector<std::string> areaLines = {AreaLine("13101", "東京都千代田区"), AreaLine("13102", "東京都中央区")};
    HarvestJob job;
    job.outputPath = dir / "out.csv";
    job.nodeTexts = {" 麺", " ラーメン"};
    job.categoryIndexList = "1,";
    job.area.ticked = {{0, "unused"}};
    job.uniqueRows = true;
    test::RunServices services = test::MakeRunServices(service.Origin(), dir / "tmp.dat");

    RecordingWindow whole;
    whole.areaLines = areaLines;
    HarvestWorker(whole.WithAreaLines(job), whole, services.deps).Execute();
    // An uninterrupted run gives the bytes the resumed run must end with.
    const std::string expected = test::ReadFileBytes(dir / "out.csv");

    // Stopped at the second pair's first listing: the first pair's rows are in the file.
    RecordingWindow stopped;
    stopped.areaLines = areaLines;
    HarvestWorker first(stopped.WithAreaLines(job), stopped, services.deps);
    // Terminate is called from the status callback once the caption names the second city, so only
    // the first pair is recorded as done.
    stopped.onStatus = [&](const std::string& caption) {
        if (caption.starts_with("東京都中央区"))
            first.Terminate();
    };
    first.Execute();
    const std::optional<RunJournal> journal = ReadJournal(dir / "out.csv");
    ASSERT_TRUE(journal);
    ASSERT_EQ(journal->done.size(), 1u);
    // Clears the recorded requests so the count below covers the resumed run alone.
    service.ClearRequests();

    RecordingWindow resumed;
    // The resumed run takes its job from the journal alone; this window is given no area lines.
    HarvestWorker(JobToContinue(*journal), resumed, services.deps).Execute();

    EXPECT_EQ(test::ReadFileBytes(dir / "out.csv"), expected);
    // Both cities list the same places, which the first pair already wrote, so the resumed run
    // fetches no page and passes over 2 listings.
    EXPECT_EQ(service.RequestsTo("/v3/place/").size(), 0u);
    EXPECT_EQ(resumed.outcomes.at(0).account.duplicatesPassedOver, 2);
}

} // namespace
} // namespace lumio
