// Postal codes from the town data in a whole run: a town with one code asks nothing and
// writes what the postal service would have answered; a town with several codes, one that
// begins another town's name and an unknown town ask the service as before.
#include "common/codepage.h"
#include "engine/account/runaccount.h"
#include "engine/service/postalcode.h"
#include "placesiterun.h"
#include "townfile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lumio {
namespace {

constexpr test::SiteShape kShape{1, 1, 6};

class LocalPostalRun : public test::PlaceSiteRun {
protected:
    LocalPostalRun() : PlaceSiteRun(kShape) {}

    // The town part of place `place`'s query prefix (UTF-8), as the town data would hold it.
    std::string TownOf(int place) const
    {
        const std::string prefix = ToUTF8(PostalQueryPrefix(site_.Place(place).address));
        return prefix.substr(std::string("東京都千代田区").size());
    }

    // The seven digits the postal service answers for `place`.
    std::string DigitsOf(int place) const
    {
        std::string code = ToUTF8(site_.Place(place).postalCode).substr(std::string("〒").size());
        std::erase(code, '-');
        return code;
    }

    HarvestJob Job(bool local) const
    {
        HarvestJob job = site_.Job(Output());
        job.postalLocal = local;
        job.townsFile = dir_ / "towns.db";
        return job;
    }

    std::size_t PostalRequests() const { return service_.RequestsTo("/PostanWs.aspx").size(); }
};

TEST_F(LocalPostalRun, OnlyATownWithOneCodeThatBeginsNoOtherIsAnsweredWithoutARequest)
{
    test::WriteTownFile(dir_ / "towns.db", {{"東京都",
                                             "千代田区",
                                             {},
                                             {{TownOf(0), DigitsOf(0)},
                                              {TownOf(1), DigitsOf(1)}, // two codes: the service decides
                                              {TownOf(1), "1999999"},
                                              {TownOf(2), DigitsOf(2)}, // begins another town's name
                                              {TownOf(2) + "一丁目", "1029999"},
                                              // place 3's town is not in the data
                                              {TownOf(4), DigitsOf(4)},
                                              {TownOf(5), DigitsOf(5)}}}});
    const test::WholeRunResult asked = RunJob(Job(false));
    EXPECT_EQ(PostalRequests(), 6u);
    service_.ClearRequests();
    const test::WholeRunResult local = RunJob(Job(true));
    EXPECT_EQ(local.csvBytes, asked.csvBytes);
    EXPECT_EQ(PostalRequests(), 3u);
    const RunAccount& account = local.outcomes.at(0).account;
    EXPECT_EQ(account.postalLocal, 3);
    EXPECT_EQ(account.requests.postalCode, 3);
    EXPECT_NE(AccountJson(account).find("\"postal_local\":3"), std::string::npos);
    EXPECT_NE(AccountText(account, "").find("内蔵データで引いた郵便番号: 3 件"), std::string::npos);
}

TEST_F(LocalPostalRun, WithoutTheTownDataTheRunIsRefusedBeforeAnyRequest)
{
    const test::WholeRunResult run = RunJob(Job(true));
    EXPECT_EQ(run.outcomes.at(0).failure, RunFailure::TownDataMissing);
    EXPECT_NE(run.outcomes.at(0).failureMessage.find("towns.db"), std::string::npos);
    EXPECT_EQ(service_.RequestCount(), 0u);
}

} // namespace
} // namespace lumio
