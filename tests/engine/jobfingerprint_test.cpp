// The fingerprint of a job, which tells the parts of one split run from those of another:
// it follows every input of the walk and the rows it writes, never which part a run is.
#include "casename.h"
#include "engine/parts/partidentity.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

HarvestJob SampleJob()
{
    HarvestJob job;
    job.outputPath = "/tmp/out.csv";
    job.categoryIndexList = "1,2,";
    job.nodeTexts = {" 麺", " ラーメン", " うどん"};
    job.sortIndex = 1;
    job.area = {13, "東京都", {{0, "千代田区"}, {4, "新宿区"}}};
    return job;
}

const std::vector<std::string> kAreaLines = {"101,千代田区,35.69,139.75", "104,新宿区,35.69,139.70"};

struct FingerprintCase {
    const char* name;
    std::function<void(HarvestJob&, std::vector<std::string>&)> change;
    bool sameJob;
};

class JobFingerprintTest : public testing::TestWithParam<FingerprintCase> {};

TEST_P(JobFingerprintTest, FollowsTheWalkNotThePart)
{
    const std::string before = JobFingerprint(SampleJob(), kAreaLines);
    EXPECT_EQ(before, JobFingerprint(SampleJob(), kAreaLines));
    EXPECT_EQ(before.size(), 16u);
    EXPECT_EQ(before.find_first_not_of("0123456789abcdef"), std::string::npos) << before;

    HarvestJob job = SampleJob();
    std::vector<std::string> areaLines = kAreaLines;
    GetParam().change(job, areaLines);
    const std::string after = JobFingerprint(job, areaLines);
    if (GetParam().sameJob)
        EXPECT_EQ(after, before);
    else
        EXPECT_NE(after, before);
}

// The job's texts are UTF-8, but the keys sum them in code page 932: a selection key kept
// in a place history by an earlier version is the one a run of the same job computes now.
TEST(SelectionKeyBytes, SumsTheTextsInCodePage932)
{
    EXPECT_EQ(SelectionKey(SampleJob(), kAreaLines), "1522ffac028c4c97");
}

INSTANTIATE_TEST_SUITE_P(
    Table, JobFingerprintTest,
    testing::Values(
        FingerprintCase{"PayPay", [](HarvestJob& j, auto&) { j.payPayOnly = true; }, false},
        FingerprintCase{"Order", [](HarvestJob& j, auto&) { j.sortIndex = 2; }, false},
        FingerprintCase{"NoOrder", [](HarvestJob& j, auto&) { j.sortIndex = -1; }, false},
        FingerprintCase{"OneRowPerPlace", [](HarvestJob& j, auto&) { j.uniqueRows = true; }, false},
        FingerprintCase{"Combo", [](HarvestJob& j, auto&) { j.area.prefectureIndex = 0; }, false},
        FingerprintCase{"Prefecture", [](HarvestJob& j, auto&) { j.area.prefectureName = "大阪府"; }, false},
        FingerprintCase{"TickedPosition", [](HarvestJob& j, auto&) { j.area.ticked[1].position = 5; }, false},
        FingerprintCase{"TickedText", [](HarvestJob& j, auto&) { j.area.ticked[1].text = "中央区"; }, false},
        FingerprintCase{"OneTickLess", [](HarvestJob& j, auto&) { j.area.ticked.pop_back(); }, false},
        FingerprintCase{"Categories", [](HarvestJob& j, auto&) { j.categoryIndexList = "1,"; }, false},
        FingerprintCase{"NodeText", [](HarvestJob& j, auto&) { j.nodeTexts[2] = " そば"; }, false},
        // Fields that run into each other must not read as the same job.
        FingerprintCase{"TextsJoinedOtherwise",
                        [](HarvestJob& j, auto&) {
                            j.nodeTexts[1] += j.nodeTexts[2];
                            j.nodeTexts.pop_back();
                        },
                        false},
        FingerprintCase{"AreaLine", [](HarvestJob&, auto& a) { a[1] = "104,x,35.69,139.70"; }, false},
        FingerprintCase{"AreaLineMore", [](HarvestJob&, auto& a) { a.push_back("105,y,1,2"); }, false},
        FingerprintCase{"Part", [](HarvestJob& j, auto&) { j.shardNumber = 2, j.shardCount = 3; }, true},
        FingerprintCase{"OutputFile", [](HarvestJob& j, auto&) { j.outputPath = "/elsewhere/part2.csv"; }, true},
        FingerprintCase{"Continued",
                        [](HarvestJob& j, auto& a) {
                            j.resume = ResumePoint{a, {}, {}};
                        },
                        true}),
    test::CaseName());

} // namespace
} // namespace lumio
