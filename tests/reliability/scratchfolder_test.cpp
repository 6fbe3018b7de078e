// The scratch folder is checked before the first request: a run that cannot keep a reply
// fails in its first second, naming the folder, not as an unreachable service.
#include "placesite.h"
#include "runservices.h"
#include "tempdir.h"
#include "wholerun.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

TEST(ScratchFolder, ThatCannotBeWrittenEndsTheRunBeforeAnyRequest)
{
    test::TempDir dir;
    test::PlaceSite site({1, 1, 2});
    test::FakeService service;
    site.Install(service);
    const std::filesystem::path scratchFolder = dir / "no-such-cache";
    const test::RunServices services =
        test::MakeRunServices(test::SameOrigins(service.Origin()), scratchFolder / "tmp-1.dat", 60000);

    const test::WholeRunResult result = test::RunWhole(site.Job(dir / "out.csv"), site.AreaLines(), services.deps);

    ASSERT_EQ(result.outcomes.size(), 1u);
    EXPECT_EQ(result.outcomes[0].failure, RunFailure::ScratchNotWritable);
    EXPECT_NE(result.outcomes[0].failureMessage.find(scratchFolder.string()), std::string::npos)
        << result.outcomes[0].failureMessage;
    EXPECT_FALSE(result.outcomes[0].account.resumable);
    EXPECT_EQ(service.RequestCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
}

} // namespace
} // namespace lumio
