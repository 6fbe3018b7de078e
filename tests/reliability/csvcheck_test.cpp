// The CSV reader that the other tests rely on must itself refuse every malformed file.
#include "casename.h"
#include "csvcheck.h"
#include "engine/output/csvwriter.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

std::string Header()
{
    return std::string(CsvHeaderLine()) + "\r\n";
}

// 22 quoted fields; `first` is the first field's raw quoted text.
std::string Row(const std::string& first = "\"a\"", int fields = 22)
{
    std::string row = first;
    for (int k = 1; k < fields; ++k)
        row += ",\"\"";
    return row + "\r\n";
}

struct CsvCase {
    const char* name;
    std::string bytes;
    bool wellFormed;
    std::size_t rows;
};

class CsvCheck : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvCheck, AcceptsOnlyTheQuotedFormat)
{
    test::CsvFile file;
    const std::string fault = test::CheckCsvFile(GetParam().bytes, file);
    EXPECT_EQ(fault.empty(), GetParam().wellFormed) << fault;
    if (GetParam().wellFormed) {
        EXPECT_EQ(file.rows.size(), GetParam().rows);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvCheck,
    testing::Values(CsvCase{"HeaderOnly", Header(), true, 0}, CsvCase{"TwoRows", Header() + Row() + Row(), true, 2},
                    CsvCase{"DoubledQuote", Header() + Row("\"say \"\"hi\"\"\""), true, 1},
                    CsvCase{"CommaInsideQuotes", Header() + Row("\"a,b\""), true, 1},
                    CsvCase{"NoHeader", Row(), false, 0}, CsvCase{"Empty", "", false, 0},
                    CsvCase{"LastLineWithoutLineEnd", Header() + Row().substr(0, Row().size() - 2), false, 0},
                    CsvCase{"LineFeedOnly", Header() + Row().substr(0, Row().size() - 2) + "\n", false, 0},
                    CsvCase{"TwentyOneFields", Header() + Row("\"a\"", 21), false, 0},
                    CsvCase{"TwentyThreeFields", Header() + Row("\"a\"", 23), false, 0},
                    CsvCase{"UnquotedField", Header() + Row("a"), false, 0},
                    CsvCase{"LoneQuoteInside", Header() + Row("\"a\"b\""), false, 0},
                    CsvCase{"LineBreakInsideField", Header() + Row("\"a\r\nb\""), false, 0},
                    CsvCase{"CutInsideARow", Header() + Row() + "\"half\",\"", false, 0}),
    test::CaseName());

TEST(CsvCheckRows, FieldsAreUnquoted)
{
    test::CsvFile file;
    ASSERT_EQ(test::CheckCsvFile(Header() + Row("\"x\"\"y,z\""), file), "");
    ASSERT_EQ(file.rows.size(), 1u);
    EXPECT_EQ(file.rows[0][0], "x\"y,z");
}

} // namespace
} // namespace lumio
