#include "common/textops.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace lumio {
namespace {

class ReadScratchLinesTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::path(testing::TempDir())
             / ("scratch_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
        file_ = dir_ / "tmp.dat";
        std::filesystem::remove(file_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void Write(const std::string& bytes) const
    {
        std::ofstream out(file_, std::ios::binary);
        out << bytes;
    }

    WaitFn Recorder()
    {
        return [this](int ms) { waits_.push_back(ms); };
    }

    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::vector<int> waits_;
};

TEST_F(ReadScratchLinesTest, WaitsThenReadsLinesAsBytes)
{
    Write("{\"a\":1}\r\n\x83\x7D\rlast");
    LineList lines{"stale"};
    ReadScratchLines(lines, 300, file_, Recorder());
    EXPECT_EQ(waits_, std::vector<int>{300});
    EXPECT_EQ(lines, (LineList{"{\"a\":1}", "\x83\x7D", "last"}));
}

TEST_F(ReadScratchLinesTest, MissingFileEmptiesListAfterWaiting)
{
    LineList lines{"stale"};
    ReadScratchLines(lines, 1000, file_, Recorder());
    EXPECT_EQ(waits_, std::vector<int>{1000});
    EXPECT_TRUE(lines.empty());
}

TEST_F(ReadScratchLinesTest, FileWrittenDuringTheWaitIsRead)
{
    LineList lines;
    ReadScratchLines(lines, 500, file_, [this](int) { Write("late\n"); });
    EXPECT_EQ(lines, LineList{"late"});
}

TEST_F(ReadScratchLinesTest, EmptyFileGivesNoLines)
{
    Write("");
    LineList lines{"stale"};
    ReadScratchLines(lines, 0, file_, Recorder());
    EXPECT_TRUE(lines.empty());
}

} // namespace
} // namespace lumio
