// The 変更内容 of a changed place: each changed column's old and new value, as the changed
// places' file and the report page show them.
#include "common/codepage.h"
#include "engine/history/changedescription.h"
#include "engine/history/differencefiles.h"
#include "fixture.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

using test::Sjis;

ChangedPlace Change(std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>> values)
{
    ChangedPlace place;
    place.previousDate = "2024/05/01";
    for (const auto& [column, beforeAndNow] : values) {
        place.columns.push_back(column);
        place.previous[column] = beforeAndNow.first;
        place.row[column] = beforeAndNow.second;
    }
    return place;
}

TEST(ChangeDescription, NamesEachChangedColumnWithItsOldAndNewValue)
{
    struct Case {
        const char* what;
        ChangedPlace place;
        const char* expected; // UTF-8
    };
    const Case cases[] = {
        {"two columns in header order",
         Change({{kColTel, {"03-3251-0417", "03-3251-0499"}}, {kColHolidays, {Sjis("月曜日"), Sjis("火曜日")}}}),
         "電話番号: 03-3251-0417 → 03-3251-0499／定休日: 月曜日 → 火曜日"},
        {"an empty value is said so", Change({{kColHomePage, {"", "https://example.jp/"}}}),
         "ホームページ: （空欄） → https://example.jp/"},
        {"the formula guard's apostrophe is not shown, a real one is",
         Change({{kColIntro, {"'=HYPERLINK(1)", "'abc"}}}), "店舗紹介: =HYPERLINK(1) → 'abc"},
        {"no changed column, no text", Change({}), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToUTF8(ChangeDescription(c.place)), c.expected) << c.what;
}

// The last column of the changed places' file, after 前回の取得日, quoted like every cell.
TEST(ChangeDescription, IsTheLastColumnOfTheChangedPlacesFile)
{
    const ChangedPlace place = Change({{kColName, {Sjis("店\"旧\""), Sjis("店")}}, {kColTel, {"03-1", "03-2"}}});
    const std::string text = ChangedFileText({place});
    const std::string header = text.substr(0, text.find("\r\n"));
    EXPECT_TRUE(header.ends_with(Sjis(",\"変更項目\",\"前回の取得日\",\"変更内容\""))) << ToUTF8(header);
    const std::string line = text.substr(header.size() + 2);
    EXPECT_TRUE(line.ends_with(
        Sjis(",\"店舗名、電話番号\",\"2024/05/01\",\"店舗名: 店\"\"旧\"\" → 店／電話番号: 03-1 → 03-2\"\r\n")))
        << ToUTF8(line);
}

} // namespace
} // namespace lumio
