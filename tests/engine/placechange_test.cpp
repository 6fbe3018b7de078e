// When a place counts as changed: the page URL by its place id, the pin by how far it moved.
#include "engine/history/placechange.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

PlaceRow Place()
{
    PlaceRow row;
    for (std::size_t column = 0; column < kPlaceColumnCount; ++column)
        row[column] = "v" + std::to_string(column);
    // The coordinates are decimal degrees held as text. The cases below move them around a limit
    // of about 10 m: 35.690081 is 0.000081° north, 9.0 m, and counts as no change; 35.690099 is
    // 0.000099°, 11 m, and counts as a change.
    row[kColLatitude] = "35.690000";
    row[kColLongitude] = "139.750000";
    // The page URL is compared by the gid value it carries. So the case with another host and port
    // but the same GAAA counts as unchanged, and a URL with no gid at all counts as changed.
    row[kColPageUrl] = "http://localhost:8080/place?gid=GAAA";
    return row;
}

struct ChangeCase {
    const char* name;
    std::size_t column;
    std::string now;
    std::vector<std::size_t> changed;
};

class ChangedColumnsTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedColumnsTest, JudgesOneColumn)
{
    PlaceRow now = Place();
    // Each case alters only one column of the baseline, so the expected list names that column or
    // nothing.
    now[GetParam().column] = GetParam().now;
    // A fresh Place() is the before-row. ChangedColumns returns the indices of the columns judged
    // changed, in column order.
    EXPECT_EQ(ChangedColumns(Place(), now), GetParam().changed);
}

// At 35.69° north 0.00009° of latitude is 10.0 m, 0.0001° of longitude 9.0 m.
INSTANTIATE_TEST_SUITE_P(
    Rules, ChangedColumnsTest,
    testing::Values(ChangeCase{"SameValues", kColName, "v0", {}},
                    ChangeCase{"Telephone", kColTel, "03-9999", {kColTel}},
                    ChangeCase{"OtherHostForm", kColPageUrl, "http://127.0.0.1:9090/place?gid=GAAA", {}},
                    ChangeCase{"OtherPlaceId", kColPageUrl, "http://localhost:8080/place?gid=GAAB", {kColPageUrl}},
                    ChangeCase{"NotAPageUrl", kColPageUrl, "http://localhost:8080/other", {kColPageUrl}},
                    ChangeCase{"ReviewsMove", kColReviews, "99", {}},
                    ChangeCase{"LatitudeByFiveMetres", kColLatitude, "35.690045", {}},
                    ChangeCase{"LatitudeByNineMetres", kColLatitude, "35.690081", {}},
                    ChangeCase{"LatitudeByElevenMetres", kColLatitude, "35.690099", {kColLatitude}},
                    ChangeCase{"LongitudeByNineMetres", kColLongitude, "139.750100", {}},
                    ChangeCase{"LongitudeByHundredMetres", kColLongitude, "139.748900", {kColLongitude}},
                    ChangeCase{"SameNumberOtherText", kColLatitude, "35.69", {}},
                    ChangeCase{"CoordinateGone", kColLatitude, "", {kColLatitude}}),
    [](const testing::TestParamInfo<ChangeCase>& param) { return std::string(param.param.name); });

TEST(ChangedColumns, APinMovedDiagonallyCountsBothCoordinates)
{
    // The degrees per metre are taken from the comment above the suite. Near: 0.000063° is 7.0 m
    // north and 0.000077° is 6.9 m east, about 9.9 m in all. Far: 0.000072° is 8.0 m and 0.000088°
    // is 7.9 m, about 11.3 m.
    PlaceRow near = Place(), far = Place();
    // 7 m north and 7 m east: 9.9 m, no change; 8 m and 8 m: 11.3 m.
    near[kColLatitude] = "35.690063";
    near[kColLongitude] = "139.750077";
    far[kColLatitude] = "35.690072";
    far[kColLongitude] = "139.750088";
    EXPECT_EQ(ChangedColumns(Place(), near), std::vector<std::size_t>{});
    // Each coordinate of the far pin moved under 10 m on its own. The combined distance still
    // decides, and then both coordinate columns are reported, latitude first.
    EXPECT_EQ(ChangedColumns(Place(), far), (std::vector<std::size_t>{kColLatitude, kColLongitude}));
}

} // namespace
} // namespace lumio
