// Runs must not leak file descriptors or sockets, whether their requests succeed or the
// service resets and stalls them.
#include "casename.h"
#include "fakeservice.h"
#include "placesite.h"
#include "runservices.h"
#include "tempdir.h"
#include "wholerun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using test::FakeReply;
using test::Fault;

// Stalled replies end their download this quickly; replies left whole have time to spare.
constexpr long kStallTimeoutMs = 300;
constexpr long kHealthyTimeoutMs = 60000;

std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// One run against a service of its own, which is gone when this returns.
void RunAgainstOwnService(test::SiteShape shape, Fault detailFault, std::size_t* rows)
{
    test::TempDir dir;
    test::PlaceSite site(shape);
    test::FakeService service;
    site.Install(service);
    if (detailFault != Fault::None) {
        for (int place = 0; place < site.PlaceCount(); ++place)
            site.OverrideDetail(place, FakeReply::Failing(detailFault, site.DetailPage(place), 10));
    }
    const test::RunServices services =
        test::MakeRunServices(test::SameOrigins(service.Origin()), dir / "tmp.dat", [&site](const std::string& url) {
            return site.AnswersWithOverride(url) ? kStallTimeoutMs : kHealthyTimeoutMs;
        });
    const test::WholeRunResult result = test::RunWhole(site.Job(dir / "out.csv"), site.AreaLines(), services.deps);
    EXPECT_EQ(result.csvFault, "");
    *rows = result.csv.rows.size();
}

struct DescriptorCase {
    const char* name;
    test::SiteShape shape;
    Fault detailFault;
};

class Descriptors : public testing::TestWithParam<DescriptorCase> {};

TEST_P(Descriptors, SameCountBeforeAndAfterARun)
{
    std::size_t rows = 0;
    // The first download sets up what lasts for the process (the cookie store).
    RunAgainstOwnService({1, 1, 1}, Fault::None, &rows);
    const std::size_t before = OpenDescriptors();

    RunAgainstOwnService(GetParam().shape, GetParam().detailFault, &rows);

    EXPECT_EQ(rows, static_cast<std::size_t>(GetParam().shape.cities * GetParam().shape.categories
                                             * GetParam().shape.placesPerSearch));
    EXPECT_EQ(OpenDescriptors(), before);
}

INSTANTIATE_TEST_SUITE_P(Runs, Descriptors,
                         testing::Values(DescriptorCase{"TwoHundredPlaces", {5, 1, 40}, Fault::None},
                                         DescriptorCase{"EveryDetailReset", {2, 1, 10}, Fault::ResetMidBody},
                                         DescriptorCase{"EveryDetailClosed", {2, 1, 10}, Fault::CloseBeforeAnswer},
                                         DescriptorCase{"EveryDetailStalls", {1, 1, 4}, Fault::StallMidBody}),
                         test::CaseName());

} // namespace
} // namespace lumio
