// Small made-up services built from the fixtures, for whole runs of the engine, the
// runner and the benchmarks. (PlaceSite, in placesite.h, is the large one with traps.)
#pragma once

#include "engine/model/harvestjob.h"
#include "fakeservice.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lumio::test {

// The postal query of the first place's address (東京都千代田区神田).
extern const std::string kKandaQuery;

// Every search lists G1 (detail_full.html, in 千代田区神田) and G2 (detail_small.html, in
// 大阪); each place's postal query has its own answer.
void ServeTwoPlaces(FakeService& service);

// Every search of a city "City<digit>" lists `ownPlaces` places of its own, then
// `sharedPlaces` that every search lists; each place in a postal area of its own.
struct RecurringShape {
    int ownPlaces = 20;
    int sharedPlaces = 10;
};
void ServeRecurringPlaces(FakeService& service, RecurringShape shape);

// A job of one category over `pairs` cities "City0" …, written to `output`; the cities'
// area lines go to `areaLines`.
HarvestJob OneCategoryJob(const std::filesystem::path& output, int pairs, std::vector<std::string>& areaLines);

} // namespace lumio::test
