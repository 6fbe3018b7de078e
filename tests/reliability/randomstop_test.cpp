// Stop requests at many points of a run, each seed choosing one: after some window step
// or once some request has returned. Whatever the point, the file holds the header and
// every row written, ending with a whole line; the scratch file is gone; the window is
// told once; and a fresh worker then makes the whole run again.
#include "engine/model/placerow.h"
#include "placesiterun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace lumio {
namespace {

using test::StopPlan;
using test::WholeRunResult;

// Two cities, one category, three places a search: 6 places, 15 requests, 11 window steps.
constexpr test::SiteShape kShape{2, 1, 3};
constexpr unsigned kSeeds = 200;
// A stop takes effect at the next check point: at most an id and a search request, or
// the detail page of a place already announced, go out after it.
constexpr std::size_t kRequestsAfterStop = 2;

class RandomStop : public test::PlaceSiteRun {
protected:
    RandomStop() : PlaceSiteRun(kShape) {}

    WholeRunResult Run(StopPlan stop) { return RunJob(site_.Job(Output()), stop); }

    static void ExpectEndedOnce(const WholeRunResult& result)
    {
        EXPECT_EQ(result.csvFault, "");
        EXPECT_TRUE(result.csvBytes.ends_with("\r\n"));
        EXPECT_FALSE(result.scratchLeft);
        ASSERT_EQ(result.outcomes.size(), 1u);
        EXPECT_EQ(std::count(result.calls.begin(), result.calls.end(), "done"), 1);
        EXPECT_EQ(result.calls.back(), "done");
        EXPECT_EQ(result.outcomes[0].rowsWritten, static_cast<int>(result.csv.rows.size()));
    }
};

TEST_F(RandomStop, EverySeedLeavesAValidFileAndANewRunCanStart)
{
    const WholeRunResult full = Run({});
    ExpectEndedOnce(full);
    ASSERT_EQ(full.csv.rows.size(), static_cast<std::size_t>(site_.PlaceCount()));
    const std::size_t windowSteps = full.calls.size();
    const std::size_t requests = full.requests;

    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        std::mt19937 random(seed);
        StopPlan stop;
        if (seed % 2 == 0) {
            stop.kind = StopPlan::Kind::AfterWindowSteps;
            // Any step before the last one, "done".
            stop.count = 1 + random() % (windowSteps - 1);
        } else {
            stop.kind = StopPlan::Kind::AfterRequests;
            stop.count = 1 + random() % requests;
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + (seed % 2 == 0 ? ": after window step " : ": after request ")
                     + std::to_string(stop.count));

        const WholeRunResult stopped = Run(stop);
        ExpectEndedOnce(stopped);
        ASSERT_FALSE(stopped.outcomes.empty());
        EXPECT_TRUE(stopped.outcomes[0].stopped);
        if (stop.kind == StopPlan::Kind::AfterRequests) {
            EXPECT_LE(stopped.requests, stop.count + kRequestsAfterStop);
        }
        // Every row but the last is whole; the last may lack what its place had not yet got.
        const std::vector<test::CsvRecord>& rows = stopped.csv.rows;
        ASSERT_LE(rows.size(), full.csv.rows.size());
        for (std::size_t k = 0; k + 1 < rows.size(); ++k)
            EXPECT_EQ(rows[k], full.csv.rows[k]) << "row " << k + 1;
        if (!rows.empty()) {
            EXPECT_EQ(rows.back()[kColPageUrl], full.csv.rows[rows.size() - 1][kColPageUrl]);
        }

        const WholeRunResult again = Run({});
        ExpectEndedOnce(again);
        EXPECT_EQ(again.csvBytes, full.csvBytes);
        if (HasFailure())
            break;
    }
}

} // namespace
} // namespace lumio
