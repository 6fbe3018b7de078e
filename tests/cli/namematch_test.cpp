// Names typed on the command line: the distance counts characters, not bytes, and the
// closest names come first.
#include "cli/namematch.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

TEST(NameMatch, DistanceCountsCharacters)
{
    const struct {
        const char* a;
        const char* b;
        std::size_t distance;
    } rows[] = {
        {"東京都", "東京都", 0}, {"東京", "東京都", 1}, {"京都府", "東京都", 2}, {"大坂府", "大阪府", 1},
        {"", "千代田区", 4},     {"abc", "acb", 2},     {"新宿", "新宿区", 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NameDistance(row.a, row.b), row.distance) << row.a << " / " << row.b;
}

TEST(NameMatch, ClosestNamesFirstInTheirOwnOrderAmongEquals)
{
    const std::vector<std::string> names = {"北海道", "東京都", "京都府", "大阪府", "東京都"};
    EXPECT_EQ(ClosestNames("東京", names), (std::vector<std::string>{"東京都", "北海道", "京都府"}));
    EXPECT_EQ(ClosestNames("大坂府", names, 1), (std::vector<std::string>{"大阪府"}));
    EXPECT_TRUE(ClosestNames("x", {}).empty());
}

TEST(NameMatch, MessageNamesTheNameAndTheClosest)
{
    const std::string message = UnknownNameMessage("都道府県", "大坂府", {"北海道", "大阪府"});
    EXPECT_NE(message.find("大坂府"), std::string::npos) << message;
    EXPECT_NE(message.find("近い名前: 大阪府, 北海道"), std::string::npos) << message;
}

} // namespace
} // namespace lumio
