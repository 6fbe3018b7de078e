// A split run against the fake service for the end-to-end tests of --shard and --merge:
// three cities in two prefectures under one category, so three pairs; every search lists
// a place of its own and one that every search lists.
#pragma once

#include "fakeservice.h"
#include "runnerfolder.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace lumio::test {

class ShardsRun {
public:
    ShardsRun();

    RunnerFolder& Folder() { return folder_; }
    std::filesystem::path operator/(std::string_view name) const { return folder_ / name; }

    // The command line's selection: "three" pairs, or "one" (千代田区 only).
    static std::vector<std::string> Selection(const std::string& pairs);

    // One run of the whole selection into `name`; its file.
    std::string RunWhole(const std::string& name, const std::vector<std::string>& extra = {});
    // The three parts at once, as README's GNU parallel recipe starts them (without -S):
    // part{K}.csv and its identity part{K}.csv.shard.
    void RunPartsInParallel(const std::vector<std::string>& extra);
    // Part `number` of three alone into `name`, with `extra` options before the output.
    RunnerResult RunPart(int number, const std::string& name, const std::vector<std::string>& extra = {});

    // lumiomap-harvest [extra] --merge OUTPUT PART...
    RunnerResult Merge(const std::vector<std::string>& extra, const std::filesystem::path& output,
                       const std::vector<std::filesystem::path>& parts);
    // The same with part1.csv … part3.csv of this folder, in order.
    RunnerResult MergeThree(const std::vector<std::string>& extra, const std::string& name);

    // A settings file beside the runner sending every host to `origin`.
    std::filesystem::path SettingsFor(const std::string& name, const std::string& origin) const;
    std::string Origin() const { return service_.Origin(); }

private:
    RunnerFolder folder_;
    FakeService service_;
};

// The parts the merge's tests start from, each made on first use and kept for the tests
// after it: "part1.csv" … "part3.csv" by the parallel recipe; "otherjob2.csv", part 2 of
// the same pairs in another order; "failed2.csv", part 2 of a run the service never
// answered (its header only, exit code 9, its journal kept); "localhost3.csv", part 3
// with the service's host written "localhost" (its page URLs too).
class PartsMade {
public:
    ShardsRun& Run() { return run_; }
    // The part's file (its identity and journal beside it).
    const std::filesystem::path& Path(const std::string& name);

private:
    void Make(const std::string& name);

    ShardsRun run_;
    std::map<std::string, std::filesystem::path> made_;
};

// The rows of `csv` after the first of each page URL (the last column), header kept.
std::string FirstRowOfEachPlace(const std::string& csv);

} // namespace lumio::test
