// What the run tests of the window count on: the fixture database's rows and nodes, the
// enabled states of the controls (see RunHarness::EnabledStates) and the waits of a run.
#pragma once

#include <algorithm>
#include <string>

namespace lumio::test {

// Every control but the cancel button, and only the cancel button.
inline constexpr char kIdleStates[] = "10111111111111";
inline constexpr char kRunStates[] = "01000000000000";
// Rows of the prefecture list: 北海道, and 東京都 (three cities in the fixture).
inline constexpr int kHokkaido = 0;
inline constexpr int kTokyo = 12;
// Nodes of the small categories ラーメン and つけ麺.
inline constexpr int kRamen = 1;
inline constexpr int kTsukemen = 2;
// Waits of a run: the home page, the search, then detail and postal code per place.
inline constexpr int kWaitBeforeFirstPlaceDetail = 2;
// In a run over 東京都's cities under one category whose places each need one read (a
// recurring listing is passed over without a wait), the waits are the home page, the
// first pair's search and its two places with their postal codes, then one search per
// pair: this is the third search, so two pairs have ended.
inline constexpr int kWaitOfThirdSearch = 7;

inline int CountLines(const std::string& bytes)
{
    return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

} // namespace lumio::test
