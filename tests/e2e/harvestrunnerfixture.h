// The runner's own small setting: a runner folder with a reference database of two
// prefectures and two small categories, and a fake service whose every search lists the
// same two places.
#pragma once

#include "fakeservice.h"
#include "fakesites.h"
#include "runnerchecks.h"
#include "runnerfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lumio::test {

// Two prefectures, two cities in the first, one middle category with two small ones.
inline constexpr const char* kReferenceRows =
    "INSERT INTO T01_AREA_L VALUES (1,'東京都'),(2,'大阪府');"
    "INSERT INTO T02_AREA_M VALUES (1,101,'千代田区','35.69','139.75'),(1,102,'中央区','35.67','139.77'),"
    "(2,127,'北区','34.70','135.50');"
    "INSERT INTO T05_CTGR_M VALUES (1,1,'麺');"
    "INSERT INTO T06_CTGR_S VALUES (1,1,1,'ラーメン'),(1,1,2,'うどん');";

class HarvestRunnerE2E : public testing::Test {
protected:
    void SetUp() override { folder_.WriteReferenceDatabase(kReferenceRows); }

    void WriteSettings(const std::string& config, bool withHosts = true)
    {
        folder_.WriteSettings("[Config]\r\n" + config + (withHosts ? ServiceSection(service_.Origin()) : ""));
    }

    void ServePlaces() { ServeTwoPlaces(service_); }

    // Header plus the two rows of one search, as the engine's small run writes them.
    std::vector<std::string> ExpectedLines() const
    {
        std::string expected = Fixture("expected_small_run.csv");
        for (std::size_t at; (at = expected.find("{ORIGIN}")) != std::string::npos;)
            expected.replace(at, 8, service_.Origin());
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = expected.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(expected.substr(start, end - start + 2));
        return lines;
    }

    // Files of the db/ folder whose names are those of a scratch file.
    int ScratchFilesLeft() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / "db"))
            count += entry.path().filename().string().starts_with("tmp") ? 1 : 0;
        return count;
    }

    RunnerFolder folder_{LUMIO_HARVEST_EXE};
    FakeService service_;
};

} // namespace lumio::test
