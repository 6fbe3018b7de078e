// The command-line tests' setting: a runner folder with the shipped reference database,
// a fake service with places for one pair, and the shipped names (UTF-8, trimmed) in
// list and node order, to build the window's saved selection from.
#pragma once

#include "common/codepage.h"
#include "common/textops.h"
#include "engine/job/categorynodes.h"
#include "fakeservice.h"
#include "refdb/refdb.h"
#include "runnerchecks.h"
#include "runnerfolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lumio::test {

class ShippedNames {
public:
    ShippedNames() : database_(RefDatabase::Open(LUMIO_SHIPPED_DB)) {}

    int PrefectureIndex(const std::string& name) { return PositionIn(database_->QueryPrefectures(), name) + 1; }
    // "1" at the positions of `names` in the list of `prefecture`'s cities (or of the
    // prefectures when `prefecture` is 0).
    std::string AreaTicks(int prefecture, const std::vector<std::string>& names)
    {
        const std::vector<std::string> entries =
            prefecture == 0 ? database_->QueryPrefectures() : database_->QueryCities(prefecture);
        std::string ticks(entries.size(), '0');
        for (const std::string& name : names)
            ticks[static_cast<std::size_t>(PositionIn(entries, name))] = '1';
        return ticks;
    }
    // "1" at the small categories "middle/small" named, and at every small category of a
    // middle category named alone.
    std::string CategoryTicks(const std::vector<std::string>& names)
    {
        const std::vector<CategoryNode> nodes = BuildCategoryNodes(database_->QueryCategories());
        std::string ticks(nodes.size(), '0');
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            if (nodes[k].level == 0)
                continue;
            // The nodes' texts are UTF-8 already.
            const std::string middle = TrimText(nodes[static_cast<std::size_t>(nodes[k].parentIndex)].text);
            for (const std::string& name : names) {
                if (name == middle || name == middle + "/" + TrimText(nodes[k].text))
                    ticks[k] = '1';
            }
        }
        return ticks;
    }

private:
    static std::string Typed(const std::string& text) { return ToUTF8(TrimText(text)); }
    static int PositionIn(const std::vector<std::string>& entries, const std::string& name)
    {
        for (std::size_t k = 0; k < entries.size(); ++k) {
            if (Typed(entries[k]) == name)
                return static_cast<int>(k);
        }
        ADD_FAILURE() << name << " is not in the shipped database";
        return 0;
    }

    std::unique_ptr<RefDatabase> database_;
};

// A selection of the shipped names that runs (千代田区 under つけ麺), then `more`.
inline std::vector<std::string> Sel(std::vector<std::string> more)
{
    more.insert(more.begin(), {"--cities", "東京都:千代田区", "--categories", "ラーメン/つけ麺"});
    return more;
}

class CommandLineE2E : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(LUMIO_SHIPPED_DB, folder_.DatabaseFile());
        service_.Serve("/", FakeReply::Text(Fixture("home.html")));
        // Places for one pair only, so that rows are compared without a long run.
        const std::string places = Fixture("search_two.json");
        const std::string marker = FormEncode("千代田区") + "+" + FormEncode("つけ麺");
        service_.Handle("/proxy/search", [=](const RecordedRequest& request) {
            return FakeReply::Text(request.query.find(marker) != std::string::npos ? places : R"({"Feature":[]})");
        });
        service_.ServePrefix("/v3/place/", FakeReply::Text(Fixture("detail_small.html")));
        service_.Serve("/PostanWs.aspx", FakeReply::Text(Fixture("postal_later_line.xml")));
    }

    // `text` with each "{DIR}" replaced by the runner folder.
    std::string InFolder(std::string text) const
    {
        for (std::size_t at; (at = text.find("{DIR}")) != std::string::npos;)
            text.replace(at, 5, folder_.Path().string());
        return text;
    }

    void WriteConfig(const std::string& config)
    {
        folder_.WriteSettings("[Config]\r\n" + config + ServiceSection(service_.Origin()));
    }

    // The CSV bytes and the search queries of one run.
    std::pair<std::string, std::vector<std::string>> Run(std::vector<std::string> args, const std::string& name)
    {
        service_.ClearRequests();
        args.push_back((folder_ / name).string());
        const RunnerResult result = folder_.Run(args);
        EXPECT_LE(result.exitCode, 1) << result.err;
        std::vector<std::string> queries;
        for (const RecordedRequest& request : service_.RequestsTo("/proxy/search"))
            queries.push_back(request.query);
        return {ReadFileBytes(folder_ / name), queries};
    }

    RunnerFolder folder_{LUMIO_HARVEST_EXE};
    FakeService service_;
    ShippedNames names_;
};

} // namespace lumio::test
