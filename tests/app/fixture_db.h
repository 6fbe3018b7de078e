// A small reference database for window tests, written with SQLite:
//   prefectures: the 47 names, AreaID 1 … 47
//   cities: 東京都 (13) 千代田区 1, 中央区 2, 港区 3 (stored out of order);
//           北海道 (1) 札幌市 1; 青森県 (2) has none
//   category nodes in display order:
//     0 ラーメン  1 ラーメン  2 つけ麺
//     3 カフェ    4 喫茶店    5 コーヒー専門店  6 紅茶専門店
//     7 和食      8 寿司      (middle id 10 again, under another group: a node of its own)
#pragma once

#include <filesystem>

namespace lumio::test {

inline constexpr int kFixtureNodeCount = 9;

// Creates `programDir`/db/lmp_data.db.
void CreateFixtureDatabase(const std::filesystem::path& programDir);

} // namespace lumio::test
