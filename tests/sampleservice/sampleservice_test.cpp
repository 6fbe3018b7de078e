// Every reply of the sample service goes through the engine's own readers as the real
// service's replies do: every listed place is found with its columns.
#include "sampleplaces.h"
#include "samplereplies.h"

#include "common/codepage.h"
#include "engine/service/placedetail.h"
#include "engine/service/placesearch.h"
#include "engine/service/postalcode.h"

#include <gtest/gtest.h>

#include <set>

namespace lumio::sample {
namespace {

const SampleData& Data()
{
    static const SampleData data = LoadSampleData(LUMIO_SAMPLE_DATA);
    return data;
}

TEST(SampleService, SearchRepliesListEveryPlaceOfTheirPair)
{
    std::set<std::string> listedTwice;
    for (const SamplePlace& place : Data().places) {
        for (const std::string& category : place.categories) {
            const auto places = PlacesFor(Data(), place.area + " " + category);
            const lumio::SearchReply reply = ParseSearchReply(Utf8ToCp932(sample::SearchReply(places)));
            ASSERT_EQ(reply.gidCount, static_cast<int>(places.size())) << place.gid;
            ASSERT_EQ(reply.records.size(), places.size()) << place.gid;
            for (std::size_t k = 0; k < places.size(); ++k) {
                EXPECT_EQ(reply.records[k].gid, places[k]->gid);
                EXPECT_EQ(ToUTF8(reply.records[k].row[kColCategory1]), places[k]->genre) << places[k]->gid;
            }
        }
        if (place.categories.size() > 1)
            listedTwice.insert(place.gid);
    }
    // The sample shows a place under two categories.
    EXPECT_FALSE(listedTwice.empty());
}

TEST(SampleService, PlacePagesGiveTheirColumns)
{
    for (const SamplePlace& place : Data().places) {
        PlaceRow row;
        ApplyPlaceDetail(DetailPageText({PlaceDetailPage(place)}), row);
        EXPECT_EQ(ToUTF8(row[kColName]), place.name) << place.gid;
        EXPECT_EQ(ToUTF8(row[kColAddress]), place.address) << place.gid;
        EXPECT_FALSE(row[kColHours].empty()) << place.gid;
    }
}

TEST(SampleService, EveryAddressHasItsPostalCode)
{
    for (const SamplePlace& place : Data().places) {
        const std::string town = ToUTF8(PostalQueryPrefix(Utf8ToCp932(place.address)));
        const auto zip = Data().zipOfTown.find(town);
        ASSERT_NE(zip, Data().zipOfTown.end()) << place.gid << " " << town;
        EXPECT_EQ(ToUTF8(ParsePostalReply(PostalReply(town, zip->second))), "〒" + zip->second);
    }
}

TEST(SampleService, SearchTextIsReadFromTheFormEncodedQuery)
{
    EXPECT_EQ(QueryValue("&query=%E6%9D%B1%E4%BA%AC+x&mode=default", "query"), "東京 x");
    EXPECT_EQ(QueryValue("a=1", "query"), "");
}

} // namespace
} // namespace lumio::sample
