#include "shardsrun.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace lumio::test {
namespace {

// Three cities in two prefectures, one middle category with two small ones.
constexpr const char* kReferenceRows =
    "INSERT INTO T01_AREA_L VALUES (1,'東京都'),(2,'大阪府');"
    "INSERT INTO T02_AREA_M VALUES (1,101,'千代田区','35.69','139.75'),(1,102,'中央区','35.67','139.77'),"
    "(2,127,'北区','34.70','135.50');"
    "INSERT INTO T05_CTGR_M VALUES (1,1,'麺');"
    "INSERT INTO T06_CTGR_S VALUES (1,1,1,'ラーメン'),(1,1,2,'うどん');";

// A search reply with a place of this search's own and one that every search lists.
std::string SearchReply(const std::string& query)
{
    const std::string own = "G" + std::to_string(std::hash<std::string>{}(query) % 1000000);
    auto feature = [](const std::string& gid, const std::string& tel) {
        return R"({"id":"1","gid":")" + gid + R"(","name":"ラーメン","subs":[],"description":"d","coordinates":)"
             + R"({"lon":139.7,"lat":35.6},"star":4,"review":3,"tel":")" + tel + R"(","paypayFlag":true})";
    };
    return R"({"ResultInfo":{"Count":2,"Total":2},"Feature":[)" + feature(own, own) + "," + feature("GS", "shared")
         + "]}";
}

} // namespace

ShardsRun::ShardsRun() : folder_(LUMIO_HARVEST_EXE)
{
    folder_.WriteReferenceDatabase(kReferenceRows);
    folder_.WriteSettings(ServiceSection(service_.Origin()));
    service_.Serve("/", FakeReply::Text(Fixture("home.html")));
    service_.Handle("/proxy/search",
                    [](const RecordedRequest& request) { return FakeReply::Text(SearchReply(request.query)); });
    service_.ServePrefix("/v3/place/", FakeReply::Text(Fixture("detail_small.html")));
    service_.Serve("/PostanWs.aspx", FakeReply::Text(Fixture("postal_later_line.xml")));
}

std::vector<std::string> ShardsRun::Selection(const std::string& pairs)
{
    if (pairs == "three")
        return {"--prefectures", "東京都,大阪府", "--categories", "ラーメン"};
    return {"--cities", "東京都:千代田区", "--categories", "ラーメン"};
}

std::string ShardsRun::RunWhole(const std::string& name, const std::vector<std::string>& extra)
{
    std::vector<std::string> args = Selection("three");
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back((folder_ / name).string());
    const RunnerResult result = folder_.Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return ReadFileBytes(folder_ / name);
}

void ShardsRun::RunPartsInParallel(const std::vector<std::string>& extra)
{
    // README's recipe: each part's CSV and its identity come back (with -S, from its machine).
    std::vector<std::string> args = {"--halt",
                                     "never",
                                     "-j",
                                     "3",
                                     "-q",
                                     "--return",
                                     "part{}.csv",
                                     "--return",
                                     "part{}.csv.shard",
                                     folder_.Executable().string()};
    const std::vector<std::string> selection = Selection("three");
    args.insert(args.end(), selection.begin(), selection.end());
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(),
                {"--progress", "lines", "--shard", "{}/3", (folder_ / "part{}.csv").string(), ":::", "1", "2", "3"});
    const RunnerResult result = folder_.Wait(folder_.StartProgram("parallel", args));
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

RunnerResult ShardsRun::RunPart(int number, const std::string& name, const std::vector<std::string>& extra)
{
    std::vector<std::string> args = Selection("three");
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"--shard", std::to_string(number) + "/3", (folder_ / name).string()});
    return folder_.Run(args);
}

RunnerResult ShardsRun::Merge(const std::vector<std::string>& extra, const std::filesystem::path& output,
                              const std::vector<std::filesystem::path>& parts)
{
    std::vector<std::string> args = extra;
    args.insert(args.end(), {"--merge", output.string()});
    for (const std::filesystem::path& part : parts)
        args.push_back(part.string());
    return folder_.Run(args);
}

RunnerResult ShardsRun::MergeThree(const std::vector<std::string>& extra, const std::string& name)
{
    return Merge(extra, folder_ / name, {folder_ / "part1.csv", folder_ / "part2.csv", folder_ / "part3.csv"});
}

std::filesystem::path ShardsRun::SettingsFor(const std::string& name, const std::string& origin) const
{
    const std::filesystem::path file = folder_ / name;
    WriteFileBytes(file, ServiceSection(origin));
    return file;
}

const std::filesystem::path& PartsMade::Path(const std::string& name)
{
    if (!made_.count(name)) {
        Make(name);
        made_[name] = run_ / name;
    }
    return made_[name];
}

void PartsMade::Make(const std::string& name)
{
    if (name.rfind("part", 0) == 0) {
        run_.RunPartsInParallel({});
        for (const char* part : {"part1.csv", "part2.csv", "part3.csv"})
            made_[part] = run_ / part;
    } else if (name == "otherjob2.csv") {
        EXPECT_EQ(run_.RunPart(2, name, {"--sort", "1"}).exitCode, 0);
    } else if (name == "failed2.csv") {
        const std::filesystem::path settings = run_.SettingsFor("refused.ini", FakeService::RefusedOrigin());
        EXPECT_EQ(run_.RunPart(2, name, {"--settings", settings.string()}).exitCode, 9);
        const std::string bytes = ReadFileBytes(run_ / name);
        EXPECT_EQ(bytes.find("\r\n") + 2, bytes.size()) << "more than the header";
    } else if (name == "localhost3.csv") {
        std::string origin = run_.Origin();
        origin.replace(origin.find("127.0.0.1"), 9, "localhost");
        const std::filesystem::path settings = run_.SettingsFor("localhost.ini", origin);
        EXPECT_EQ(run_.RunPart(3, name, {"--settings", settings.string()}).exitCode, 0);
    } else {
        ADD_FAILURE() << "no such part: " << name;
    }
}

std::string FirstRowOfEachPlace(const std::string& csv)
{
    std::string kept;
    std::vector<std::string> seen;
    for (std::size_t start = 0, end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = csv.substr(start, end - start + 2);
        const std::string url = line.substr(line.rfind(",\""));
        if (start > 0 && std::find(seen.begin(), seen.end(), url) != seen.end())
            continue;
        seen.push_back(url);
        kept += line;
    }
    return kept;
}

} // namespace lumio::test
