#include "common/downloadbody.h"

#include "casename.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <numeric>

namespace {

LUMIO_PRINT_CASES_BY_NAME()

using lumio::DownloadBodyFile;
using lumio::test::ReadFileBytes;
using lumio::test::TempDir;
using lumio::test::WriteFileBytes;

// 2500 bytes: a clean first read, a second read with a zero byte at 300, a clean third.
std::string BodyWithZeroInSecondRead()
{
    std::string body(2500, 'c');
    std::fill_n(body.begin(), 1000, 'a');
    std::fill_n(body.begin() + 1000, 1000, 'b');
    body[1300] = '\0';
    return body;
}

const std::string kStored = std::string(1000, 'a') + std::string(300, 'b') + std::string(500, 'c');

struct SplitCase {
    friend void PrintTo(const SplitCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::vector<std::size_t> pieces; // sizes in which the bytes arrive; the rest comes last
};

class DownloadBodySplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(DownloadBodySplitTest, ReadBoundariesDoNotDependOnHowBytesArrive)
{
    TempDir dir;
    const std::string body = BodyWithZeroInSecondRead();
    DownloadBodyFile file(dir / "tmp.dat");
    ASSERT_TRUE(file.Open());
    std::size_t offset = 0;
    for (std::size_t piece : GetParam().pieces) {
        ASSERT_TRUE(file.Append(std::string_view(body).substr(offset, piece)));
        offset += piece;
    }
    ASSERT_TRUE(file.Append(std::string_view(body).substr(offset)));
    ASSERT_TRUE(file.Finish());
    EXPECT_EQ(ReadFileBytes(dir / "tmp.dat"), kStored);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, DownloadBodySplitTest,
                         ::testing::Values(SplitCase{"AllAtOnce", {}},
                                           SplitCase{"ByteByByte", std::vector<std::size_t>(2499, 1)},
                                           SplitCase{"AcrossReadEdges", {7, 993, 1, 299, 1, 1198}},
                                           SplitCase{"ZeroOpensAPiece", {1300, 1, 1199}}),
                         lumio::test::CaseName());

TEST(DownloadBodyFile, TouchesNothingUntilOpened)
{
    TempDir dir;
    WriteFileBytes(dir / "tmp.dat", "earlier");
    {
        DownloadBodyFile file(dir / "tmp.dat");
        EXPECT_FALSE(file.Append("new"));
        EXPECT_FALSE(file.Finish());
    }
    EXPECT_EQ(ReadFileBytes(dir / "tmp.dat"), "earlier");
}

TEST(DownloadBodyFile, ReportsAFailedWrite)
{
    DownloadBodyFile file("/dev/full");
    ASSERT_TRUE(file.Open());
    EXPECT_FALSE(file.Append(std::string(1000, 'x')));
}

} // namespace
