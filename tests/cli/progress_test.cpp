// The displays' texts: the bar fits its terminal, the JSON lines escape what they carry,
// and the lines display keeps the runner's first format.
#include "cli/progressdisplay.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lumio {
namespace {

ProgressSnapshot LongStatus()
{
    ProgressSnapshot now;
    now.pair = 13; // the 13th pair is walked: 12 have ended
    now.ended = 12;
    now.pairs = 345;
    now.rows = 1234;
    now.remainingMs = 90.0 * 60000;
    now.status = "北海道札幌市中央区 - ラーメン・つけ麺・油そば・まぜそば専門店 : 12/40件 取得中";
    return now;
}

TEST(ProgressBar, WideCharactersTakeTwoColumns)
{
    EXPECT_EQ(DisplayWidth("abc"), 3);
    EXPECT_EQ(DisplayWidth("東京都 - ﾗｰﾒﾝ"), 6 + 3 + 4);
    EXPECT_EQ(DisplayWidth("ＡＢ"), 4);
}

TEST(ProgressBar, FitsTheTerminalAndShowsTheCounts)
{
    for (const int columns : {80, 60, 200}) {
        const std::string line = BarLine(LongStatus(), columns);
        EXPECT_LE(DisplayWidth(line), columns - 1) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_NE(line.find("12/345 3% 1234行 残り約1時間30分"), std::string::npos) << line;
    }
    EXPECT_TRUE(BarLine(LongStatus(), 80).ends_with("…"));
    EXPECT_TRUE(BarLine(LongStatus(), 200).ends_with("取得中"));
}

TEST(ProgressJson, EscapesTextsAndGivesNullWithoutEstimate)
{
    ProgressSnapshot now;
    now.pairs = 3;
    now.status = "a\"b\\c\td";
    EXPECT_EQ(
        JsonProgressLine("status", now),
        R"({"event":"status","pair":0,"pairs":3,"place":0,"places":0,"rows":0,"status":"a\"b\\c\u0009d","eta_seconds":null})");
    now.remainingMs = 1500;
    EXPECT_NE(JsonProgressLine("status", now).find("\"eta_seconds\":2}"), std::string::npos);
}

TEST(ProgressLines, KeepTheRunnersFirstFormat)
{
    std::ostringstream err;
    const auto display = MakeProgressDisplay(ProgressMode::Auto, {false, 80}, err);
    ProgressSnapshot now = LongStatus();
    display->Show(ProgressEvent::Start, now);
    display->Show(ProgressEvent::Status, now);
    display->Notice(ProgressEvent::Stop, "中断", now);
    RunEnd end;
    end.outcome.rowsWritten = 7;
    end.outcome.stopped = true;
    end.seconds = 12.7;
    display->Finish(now, end);
    EXPECT_EQ(err.str(), "[13/345] " + now.status + "\n中断\n書き込んだ行数: 7  経過時間: 12 秒  (中断)\n");
}

TEST(ProgressDisplayChoice, AutoIsTheBarOnATerminal)
{
    std::ostringstream err;
    const auto display = MakeProgressDisplay(ProgressMode::Auto, {true, 80}, err);
    display->Show(ProgressEvent::Status, LongStatus());
    EXPECT_TRUE(err.str().starts_with("\r\x1b[K[")) << err.str();
    EXPECT_EQ(err.str().find('\n'), std::string::npos);
}

} // namespace
} // namespace lumio
