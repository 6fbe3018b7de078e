// A whole-run test against a PlaceSite of its own: the site served by a fake service, a
// temporary folder for the output and the scratch file, and the engine's services for it.
#pragma once

#include "fakeservice.h"
#include "placesite.h"
#include "runservices.h"
#include "tempdir.h"
#include "wholerun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace lumio::test {

class PlaceSiteRun : public testing::Test {
protected:
    explicit PlaceSiteRun(SiteShape shape) : site_(shape) { site_.Install(service_); }

    std::filesystem::path Output() const { return dir_ / "out.csv"; }

    // Every host at the site, nothing that stalls, the scratch file `scratch` in the folder.
    RunServices Services(const std::string& scratch = "tmp.dat") const
    {
        return MakeRunServices(SameOrigins(service_.Origin()), dir_ / scratch, kNoStallTimeoutMs);
    }

    // `job` on a worker of its own with Services(), stopped as `stop` says.
    WholeRunResult RunJob(const HarvestJob& job, StopPlan stop = {}) const
    {
        return RunWhole(job, site_.AreaLines(), Services().deps, stop);
    }

    TempDir dir_;
    // The site outlives the service that calls it.
    PlaceSite site_;
    FakeService service_;
};

} // namespace lumio::test
