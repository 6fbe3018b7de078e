// Whole runs through a misbehaving network: every reply of the home page, a search, a
// detail page or a postal lookup lost in each way a server or network can lose it.
// Each run must end, keep a well-formed file with every row it could make, never take an
// earlier body for a later reply, and report the right outcome.
#include "casename.h"
#include "common/codepage.h"
#include "engine/model/placerow.h"
#include "fakeservice.h"
#include "placesite.h"
#include "randombytes.h"
#include "runservices.h"
#include "tempdir.h"
#include "wholerun.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::ExpectedPlace;
using test::FakeReply;
using test::FakeService;
using test::Fault;
using test::PlaceSite;
using test::RandomBytes;
using test::TempDir;
using test::WholeRunResult;

// A stalled reply ends its download this quickly; only the stalled request has it.
constexpr long kStallTimeoutMs = 300;
// Every other request: nothing stalls there, and a busy machine or a sanitizer build must
// not turn a slow but healthy transfer (tens of megabytes in one case) into a stall.
constexpr long kHealthyTimeoutMs = 60000;
// Two cities, one category, two places a search: places 0, 1 from search 0, 2, 3 from search 1.
constexpr test::SiteShape kShape{2, 1, 2};
constexpr int kFaultySearch = 1;
constexpr int kFaultyPlace = 1;
// Mid-body faults cut the body this early, before anything the reader could use.
constexpr std::size_t kCutAfterBytes = 10;

// What a stale read of the scratch file left by an earlier program run would bring.
const std::string kStaleScratch = "x,\"eappid\":\"STALEID\",\"gid\":\"STALESCRATCH\",\"paypayFlag\":true,"
                                  "\\\"poi_name\\\":\\\"STALESCRATCH\\\",<ZipCode>STALE</ZipCode>\n";

enum class Target { HomePage, Search, Detail, Postal };

enum class Misreply {
    CloseBeforeAnswer,
    ResetBeforeAnswer,
    CloseMidBody,
    ResetMidBody,
    StallBeforeAnswer,
    StallMidBody,
    ServerErrorPage,
    EmptyBody,
    RandomBytes,
    RedirectLoop,
};

FakeReply Lost(Misreply misreply, const std::string& goodBody)
{
    switch (misreply) {
    case Misreply::CloseBeforeAnswer:
        return FakeReply::Failing(Fault::CloseBeforeAnswer);
    case Misreply::ResetBeforeAnswer:
        return FakeReply::Failing(Fault::ResetBeforeAnswer);
    case Misreply::CloseMidBody:
        return FakeReply::Failing(Fault::CloseMidBody, goodBody, kCutAfterBytes);
    case Misreply::ResetMidBody:
        return FakeReply::Failing(Fault::ResetMidBody, goodBody, kCutAfterBytes);
    case Misreply::StallBeforeAnswer:
        return FakeReply::Failing(Fault::StallBeforeAnswer);
    case Misreply::StallMidBody:
        return FakeReply::Failing(Fault::StallMidBody, goodBody, kCutAfterBytes);
    case Misreply::ServerErrorPage:
        return FakeReply::Html(500, "<!DOCTYPE html><html><head><title>500 Internal Server Error</title></head>"
                                    "<body><h1>Internal Server Error</h1><p>Try again later.</p></body></html>\n");
    case Misreply::EmptyBody:
        return FakeReply::Text("");
    case Misreply::RandomBytes:
        return FakeReply::Text(RandomBytes(4096, 7), "application/octet-stream");
    case Misreply::RedirectLoop:
        return FakeReply::Redirect("/loop");
    }
    return FakeReply::Text(goodBody);
}

void ExpectSameRows(const std::vector<test::CsvRecord>& rows, const std::vector<ExpectedPlace>& places,
                    const std::string& origin)
{
    ASSERT_EQ(rows.size(), places.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE("row " + std::to_string(k + 1) + " " + places[k].gid);
        EXPECT_EQ(rows[k][kColName], places[k].name);
        EXPECT_EQ(rows[k][kColPostalCode], places[k].postalCode);
        EXPECT_EQ(rows[k][kColAddress], places[k].address);
        EXPECT_EQ(rows[k][kColTel], places[k].tel);
        EXPECT_EQ(rows[k][kColPageUrl], origin + places[k].pageUrlPath);
    }
}

class NetworkFaultRun : public testing::Test {
protected:
    NetworkFaultRun() : site_(kShape) { site_.Install(service_); }

    WholeRunResult Run(const ServiceOrigins& origins, test::TimeoutForUrl timeoutFor = AlwaysHealthy)
    {
        test::WriteFileBytes(dir_ / "tmp.dat", kStaleScratch);
        const test::RunServices services = test::MakeRunServices(origins, dir_ / "tmp.dat", timeoutFor);
        WholeRunResult result = test::RunWhole(site_.Job(dir_ / "out.csv"), site_.AreaLines(), services.deps);
        ExpectEndedCleanly(result);
        return result;
    }

    WholeRunResult Run() { return Run(test::SameOrigins(service_.Origin())); }

    static long AlwaysHealthy(const std::string&) { return kHealthyTimeoutMs; }
    // The short time-out for the requests whose reply the test replaced, and only them.
    long ShortForReplacedReplies(const std::string& url) const
    {
        return site_.AnswersWithOverride(url) ? kStallTimeoutMs : kHealthyTimeoutMs;
    }

    void ExpectEndedCleanly(const WholeRunResult& result)
    {
        EXPECT_EQ(result.csvFault, "");
        EXPECT_FALSE(result.scratchLeft);
        ASSERT_EQ(result.outcomes.size(), 1u);
        EXPECT_EQ(result.calls.back(), "done");
        EXPECT_EQ(result.outcomes[0].rowsWritten, static_cast<int>(result.csv.rows.size()));
        EXPECT_EQ(result.outcomes[0].failure, RunFailure::None);
        EXPECT_FALSE(result.outcomes[0].stopped);
        // A stale body would bring its "STALE" texts into the file or into a later request.
        EXPECT_EQ(result.csvBytes.find("STALE"), std::string::npos);
        for (const test::RecordedRequest& request : service_.Requests())
            EXPECT_EQ(request.target.find("STALE"), std::string::npos) << request.target;
    }

    std::vector<std::string> SearchTargets() const
    {
        std::vector<std::string> targets;
        for (const test::RecordedRequest& request : service_.RequestsTo("/proxy/search"))
            targets.push_back(request.target);
        return targets;
    }

    TempDir dir_;
    PlaceSite site_;
    FakeService service_;
};

struct LostReplyCase {
    const char* name;
    Target target;
    Misreply misreply;
};

class LostReply : public NetworkFaultRun, public testing::WithParamInterface<LostReplyCase> {};

TEST_P(LostReply, RunKeepsEveryRowItCouldMake)
{
    const LostReplyCase& row = GetParam();
    service_.Serve("/loop", FakeReply::Redirect("/loop"));
    std::vector<ExpectedPlace> expected = site_.Places();
    switch (row.target) {
    case Target::HomePage:
        site_.OverrideHome(Lost(row.misreply, site_.HomePage()));
        break;
    case Target::Search:
        site_.OverrideSearch(kFaultySearch, Lost(row.misreply, site_.SearchReply(kFaultySearch)));
        expected.resize(2);
        break;
    case Target::Detail:
        site_.OverrideDetail(kFaultyPlace, Lost(row.misreply, site_.DetailPage(kFaultyPlace)));
        expected[kFaultyPlace].name.clear();
        expected[kFaultyPlace].address.clear();
        expected[kFaultyPlace].postalCode.clear();
        break;
    case Target::Postal:
        site_.OverridePostal(kFaultyPlace, Lost(row.misreply, site_.PostalReply(kFaultyPlace)));
        expected[kFaultyPlace].postalCode.clear();
        break;
    }

    const bool stalls = row.misreply == Misreply::StallBeforeAnswer || row.misreply == Misreply::StallMidBody;
    const WholeRunResult result = stalls ? Run(test::SameOrigins(service_.Origin()),
                                               [this](const std::string& url) { return ShortForReplacedReplies(url); })
                                         : Run();

    ASSERT_EQ(result.outcomes.size(), 1u);
    const bool noAnswer = row.misreply == Misreply::CloseBeforeAnswer || row.misreply == Misreply::ResetBeforeAnswer
                       || row.misreply == Misreply::StallBeforeAnswer || row.misreply == Misreply::RedirectLoop;
    if (row.target == Target::HomePage && noAnswer) {
        // The run's very first request got no answer: the run ends there, with no pair
        // recorded as ended, to be continued once the service answers.
        EXPECT_TRUE(result.csv.rows.empty());
        EXPECT_EQ(result.outcomes[0].result, RunResult::ServiceUnreachable);
        EXPECT_TRUE(result.outcomes[0].outageStopped);
        EXPECT_TRUE(result.outcomes[0].account.resumable);
        EXPECT_EQ(result.outcomes[0].account.pairsDone, 0);
        EXPECT_TRUE(SearchTargets().empty());
        return;
    }
    ExpectSameRows(result.csv.rows, expected, service_.Origin());
    EXPECT_EQ(result.outcomes[0].result, RunResult::RowsWritten);
    const std::vector<std::string> searches = SearchTargets();
    ASSERT_EQ(searches.size(), 2u);
    if (row.target == Target::HomePage) {
        // No id arrived: the searches go out with an empty one, never an earlier file's.
        for (const std::string& search : searches)
            EXPECT_TRUE(search.ends_with("&eappid=")) << search;
    } else {
        for (const std::string& search : searches)
            EXPECT_TRUE(search.ends_with("&eappid=ID%7Ehome")) << search;
    }
    if (row.target == Target::Search) {
        EXPECT_TRUE(result.statuses.back().ends_with(" : 0/0件 取得中")) << result.statuses.back();
    }
    if (row.target == Target::Detail) {
        EXPECT_EQ(service_.RequestsTo("/PostanWs.aspx").size(), 3u);
    }
}

std::vector<LostReplyCase> LostReplyCases()
{
    const std::pair<const char*, Target> targets[] = {{"HomePage", Target::HomePage},
                                                      {"Search", Target::Search},
                                                      {"Detail", Target::Detail},
                                                      {"Postal", Target::Postal}};
    const std::pair<const char*, Misreply> misreplies[] = {{"CloseBeforeAnswer", Misreply::CloseBeforeAnswer},
                                                           {"ResetBeforeAnswer", Misreply::ResetBeforeAnswer},
                                                           {"CloseMidBody", Misreply::CloseMidBody},
                                                           {"ResetMidBody", Misreply::ResetMidBody},
                                                           {"StallBeforeAnswer", Misreply::StallBeforeAnswer},
                                                           {"StallMidBody", Misreply::StallMidBody},
                                                           {"ServerErrorPage", Misreply::ServerErrorPage},
                                                           {"EmptyBody", Misreply::EmptyBody},
                                                           {"RandomBytes", Misreply::RandomBytes},
                                                           {"RedirectLoop", Misreply::RedirectLoop}};
    // The names outlive the test run: gtest keeps only the pointer.
    static std::vector<std::string> names;
    names.reserve(std::size(targets) * std::size(misreplies));
    std::vector<LostReplyCase> cases;
    for (const auto& [targetName, target] : targets) {
        for (const auto& [misreplyName, misreply] : misreplies) {
            names.push_back(std::string(targetName) + "_" + misreplyName);
            cases.push_back({names.back().c_str(), target, misreply});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFault, LostReply, testing::ValuesIn(LostReplyCases()), test::CaseName());

// A service nobody listens on: the places of the others are still written, and a run
// whose every request was refused reports the service unreachable.
struct RefusedCase {
    const char* name;
    bool web;
    bool place;
    bool postal;
    RunResult result;
    int rows;
};

class RefusedService : public NetworkFaultRun, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedService, OutcomeAndRows)
{
    const RefusedCase& row = GetParam();
    const std::string refused = FakeService::RefusedOrigin();
    ServiceOrigins origins = test::SameOrigins(service_.Origin());
    if (row.web)
        origins.web = refused;
    if (row.place)
        origins.place = refused;
    if (row.postal)
        origins.postal = refused;

    const WholeRunResult result = Run(origins);

    ASSERT_EQ(result.outcomes.size(), 1u);
    EXPECT_EQ(result.outcomes[0].result, row.result);
    ASSERT_EQ(result.csv.rows.size(), static_cast<std::size_t>(row.rows));
    std::vector<ExpectedPlace> expected = site_.Places();
    expected.resize(static_cast<std::size_t>(row.rows));
    for (ExpectedPlace& place : expected) {
        if (row.place) {
            place.name.clear();
            place.address.clear();
        }
        if (row.place || row.postal)
            place.postalCode.clear();
    }
    ExpectSameRows(result.csv.rows, expected, origins.web);
}

INSTANTIATE_TEST_SUITE_P(Origins, RefusedService,
                         testing::Values(RefusedCase{"Everything", true, true, true, RunResult::ServiceUnreachable, 0},
                                         RefusedCase{"MapWebHost", true, false, false, RunResult::ServiceUnreachable,
                                                     0},
                                         RefusedCase{"PlaceDetailHost", false, true, false, RunResult::RowsWritten, 4},
                                         RefusedCase{"PostalHost", false, false, true, RunResult::RowsWritten, 4}),
                         test::CaseName());

TEST_F(NetworkFaultRun, EverySearchAnErrorPageIsNothingFound)
{
    for (int search = 0; search < site_.SearchCount(); ++search)
        site_.OverrideSearch(search, Lost(Misreply::ServerErrorPage, {}));

    const WholeRunResult result = Run();

    ASSERT_EQ(result.outcomes.size(), 1u);
    EXPECT_EQ(result.outcomes[0].result, RunResult::NothingFound);
    EXPECT_TRUE(result.csv.rows.empty());
    EXPECT_EQ(service_.RequestsTo("/v3/place/").size(), 0u);
}

TEST_F(NetworkFaultRun, HomePageWithoutIdSendsAnEmptyId)
{
    site_.OverrideHome(FakeReply::Text("<!DOCTYPE html><html><head><script>window.__CONF__={\"site\":\"map\"}"
                                       "</script></head></html>\n"));

    const WholeRunResult result = Run();

    ExpectSameRows(result.csv.rows, site_.Places(), service_.Origin());
    for (const std::string& search : SearchTargets())
        EXPECT_TRUE(search.ends_with("&eappid=")) << search;
}

TEST_F(NetworkFaultRun, RedirectedDetailPageIsFollowed)
{
    const std::string moved = "/moved/" + site_.Place(kFaultyPlace).gid;
    service_.Serve(moved, FakeReply::Text(site_.DetailPage(kFaultyPlace)));
    site_.OverrideDetail(kFaultyPlace, FakeReply::Redirect(moved, 301));

    const WholeRunResult result = Run();

    ExpectSameRows(result.csv.rows, site_.Places(), service_.Origin());
    EXPECT_EQ(service_.RequestsTo(moved).size(), 1u);
}

// Tens of megabytes after the part the readers use: only the first line of a search
// reply is read, and the detail page's padding holds no key.
TEST_F(NetworkFaultRun, HugeRepliesAreReadToTheirEnd)
{
    constexpr std::size_t kPaddingLines = 30'000;
    const std::string paddingLine = "<!-- " + std::string(1000, 'p') + " -->\n";
    std::string padding;
    padding.reserve(kPaddingLines * paddingLine.size());
    for (std::size_t k = 0; k < kPaddingLines; ++k)
        padding += paddingLine;
    site_.OverrideSearch(0, FakeReply::Text(site_.SearchReply(0) + padding));
    site_.OverrideDetail(kFaultyPlace, FakeReply::Text(site_.DetailPage(kFaultyPlace) + padding));

    const WholeRunResult result = Run();

    ExpectSameRows(result.csv.rows, site_.Places(), service_.Origin());
}

// A zero byte after the parts the readers use leaves those parts whole.
TEST_F(NetworkFaultRun, ZeroByteInsideReplies)
{
    std::string home = site_.HomePage();
    home.insert(home.find("\"ver\""), std::string(1, '\0'));
    site_.OverrideHome(FakeReply::Text(home));
    std::string detail = site_.DetailPage(kFaultyPlace);
    detail.insert(detail.find("\\\"dataSource"), std::string(1, '\0'));
    site_.OverrideDetail(kFaultyPlace, FakeReply::Text(detail));

    const WholeRunResult result = Run();

    ExpectSameRows(result.csv.rows, site_.Places(), service_.Origin());
    for (const std::string& search : SearchTargets())
        EXPECT_TRUE(search.ends_with("&eappid=ID%7Ehome")) << search;
}

// Bytes that are not UTF-8 become "?" in the field they stand in; nothing else changes.
TEST_F(NetworkFaultRun, InvalidUtf8BecomesQuestionMarks)
{
    std::string detail = site_.DetailPage(kFaultyPlace);
    const std::string name = "店" + site_.Place(kFaultyPlace).gid;
    detail.insert(detail.find(name) + name.size(), "\xFF\xFE");
    site_.OverrideDetail(kFaultyPlace, FakeReply::Text(detail));
    std::string search = site_.SearchReply(0);
    const std::string tel = site_.Place(0).tel;
    search.insert(search.find(tel) + tel.size(), "\xC3");
    site_.OverrideSearch(0, FakeReply::Text(search));

    // A "?" the service sent itself is text, not a character the file could not hold.
    std::string lastDetail = site_.DetailPage(3);
    const std::string lastName = "店" + site_.Place(3).gid;
    lastDetail.insert(lastDetail.find(lastName) + lastName.size(), "?");
    site_.OverrideDetail(3, FakeReply::Text(lastDetail));

    const WholeRunResult result = Run();

    ASSERT_EQ(result.csv.rows.size(), 4u);
    EXPECT_EQ(result.csv.rows[3][kColName], site_.Place(3).name + "?");
    const RunAccount& account = result.outcomes.at(0).account;
    EXPECT_EQ(account.unconvertible, 3);
    ASSERT_EQ(account.unconvertibleSpots.size(), 2u);
    EXPECT_EQ(account.unconvertibleSpots[0].row, 1);
    EXPECT_EQ(account.unconvertibleSpots[0].column, "電話番号");
    EXPECT_EQ(account.unconvertibleSpots[1].row, 2);
    EXPECT_EQ(account.unconvertibleSpots[1].column, "店舗名");
    const auto onlyQuestionMarksAfter = [](const std::string& value, const std::string& prefix) {
        return value.size() > prefix.size() && value.starts_with(prefix)
            && value.find_first_not_of('?', prefix.size()) == std::string::npos;
    };
    EXPECT_TRUE(onlyQuestionMarksAfter(result.csv.rows[kFaultyPlace][kColName], site_.Place(kFaultyPlace).name));
    EXPECT_TRUE(onlyQuestionMarksAfter(result.csv.rows[0][kColTel], tel));
    std::vector<ExpectedPlace> expected = site_.Places();
    expected[kFaultyPlace].name = result.csv.rows[kFaultyPlace][kColName];
    expected[0].tel = result.csv.rows[0][kColTel];
    expected[3].name += "?";
    ExpectSameRows(result.csv.rows, expected, service_.Origin());
}

} // namespace
} // namespace lumio
