// The CSV lines: header bytes, quoting, CR LF, and a device that fails.
#include "engine/output/csvwriter.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

namespace lumio {
namespace {

using test::Sjis;

// Accepts `capacity` bytes, then fails every write, as a full disk does.
class FullDeviceBuf : public std::streambuf {
public:
    // Tests the CSV output: the header bytes in code page 932, quoting and doubled quotes, the
    // apostrophe guard for formula-like values, CR LF line endings, and how CsvWriter reports a
    // write failure. FullDeviceBuf stands in for a device that takes a fixed number of bytes:
    // xsputn and overflow both stop at the capacity and report the shortfall, which makes the
    // ostream fail. A writer over it should report the failed row while the bytes already accepted
    // stay in `written`.
    explicit FullDeviceBuf(std::size_t capacity) : capacity_(capacity) {}
    // Every byte accepted so far; it never grows past the capacity.
    std::string written;

protected:
    // Takes as many bytes as fit and returns that count, so a short return makes the ostream fail;
    // room is never negative because neither method lets `written` pass the capacity.
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        const auto room = static_cast<std::streamsize>(capacity_ - written.size());
        const std::streamsize taken = std::min(room, n);
        written.append(s, static_cast<std::size_t>(taken));
        return taken;
    }
    // A single byte is refused once the device is full, and eof itself is never written.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()) || written.size() >= capacity_)
            return traits_type::eof();
        written.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    std::size_t capacity_;
};

TEST(CsvHeader, LiteralInCodePage932)
{
    // The header is the 22 quoted column names in Shift_JIS, with no line ending of its own.
    EXPECT_EQ(
        std::string(CsvHeaderLine()),
        Sjis(R"("店舗名","カテゴリ1","カテゴリ2","店舗紹介","郵便番号","住所","アクセス","電話番号","ホームページ",)"
             R"("instagram","Facebook","営業時間","定休日","ランチ予算","ディナー予算","PayPay支払い","その他の情報",)"
             R"("口コミ数","評価数","緯度（世界測地系）","経度（世界測地系）","ページURL")"));
}

TEST(CsvRow, EmptyRowWithPageUrl)
{
    PlaceRow row;
    row[kColPageUrl] = "https://w/place?gid=G";
    std::string expected;
    // Each of the 21 columns before the page URL is an empty quoted value followed by a comma; the
    // last column has no comma after it.
    for (int i = 0; i < 21; ++i)
        expected += "\"\",";
    expected += "\"https://w/place?gid=G\"";
    EXPECT_EQ(FormatCsvRow(row), expected);
}

TEST(CsvRow, CommasStayInsideAndQuotesAreDoubled)
{
    PlaceRow row;
    row[kColLunchBudget] = "1,000-2,000";
    row[kColName] = "Bar \"Q\"";
    const std::string line = FormatCsvRow(row);
    // The name is the first column: Bar "Q" becomes "Bar ""Q""", 12 bytes with its comma.
    EXPECT_EQ(line.substr(0, 12), "\"Bar \"\"Q\"\"\",");
    EXPECT_NE(line.find(",\"1,000-2,000\","), std::string::npos);
}

// Values a spreadsheet would run as formulas get an apostrophe inside their quotes;
// numbers, lone signs and everything else keep their bytes.
TEST(CsvRow, FormulaGuard)
{
    struct Row {
        const char* name;
        std::string value;
        std::string written;
    };
    // "-1.5", "+3" and "-35" are plain numbers and stay as they are, while "-.5", "-1." and "--1"
    // are not numbers and get the apostrophe. A lone sign, a leading blank and a full-width equals
    // sign are not guarded.
    const Row rows[] = {
        {"Equals", "=1+2", "\"'=1+2\""},
        {"Plus", "+81 3 1234", "\"'+81 3 1234\""},
        {"Minus", "-A1", "\"'-A1\""},
        {"At", "@SUM(A1)", "\"'@SUM(A1)\""},
        {"Tab", "\tx", "\"'\tx\""},
        {"CarriageReturn", "\rx", "\"'\rx\""},
        {"FormulaWithQuotes", "=HYPERLINK(\"http://x?\"&A1,\"a\")", "\"'=HYPERLINK(\"\"http://x?\"\"&A1,\"\"a\"\")\""},
        {"JapaneseAfterTrigger", Sjis("=詳しく"), "\"'" + Sjis("=詳しく") + "\""},
        {"MinusDecimal", "-1.5", "\"-1.5\""},
        {"PlusInteger", "+3", "\"+3\""},
        {"MinusInteger", "-35", "\"-35\""},
        {"NoDigitsBeforePoint", "-.5", "\"'-.5\""},
        {"NoDigitsAfterPoint", "-1.", "\"'-1.\""},
        {"TwoSigns", "--1", "\"'--1\""},
        {"Dashes", "--", "\"'--\""},
        {"LoneMinus", "-", "\"-\""},
        {"LoneEquals", "=", "\"=\""},
        {"LeadingBlank", " =1", "\" =1\""},
        {"FullWidthEquals", Sjis("＝1+2"), "\"" + Sjis("＝1+2") + "\""},
        {"Japanese", Sjis("麺屋 一"), "\"" + Sjis("麺屋 一") + "\""},
        {"Empty", "", "\"\""},
    };
    for (const Row& row : rows) {
        PlaceRow place;
        place[kColIntro] = row.value;
        const std::string line = FormatCsvRow(place);
        // kColIntro comes after three empty quoted columns; the extra byte checks that a comma
        // follows, so the value ends where expected.
        const std::string prefix = "\"\",\"\",\"\",";
        EXPECT_EQ(line.substr(prefix.size(), row.written.size() + 1), row.written + ",") << row.name;
    }
}

TEST(CsvWriter, EveryLineEndsWithCrLf)
{
    std::ostringstream out;
    CsvWriter writer(out);
    PlaceRow row;
    row[kColName] = Sjis("店");
    ASSERT_TRUE(writer.WriteHeader());
    ASSERT_TRUE(writer.WriteRow(row));
    // Header, then the row, each followed by CR LF.
    EXPECT_EQ(out.str(), std::string(CsvHeaderLine()) + "\r\n" + FormatCsvRow(row) + "\r\n");
}

TEST(CsvWriter, FullDeviceIsReportedAndKeepsWhatFitted)
{
    // Header plus CR LF fits, and 10 more bytes fall short of any empty row, which is 65 bytes
    // before its CR LF.
    const std::size_t headerBytes = CsvHeaderLine().size() + 2;
    FullDeviceBuf device(headerBytes + 10);
    std::ostream out(&device);
    CsvWriter writer(out);
    EXPECT_TRUE(writer.WriteHeader());
    // The row that does not fit is reported, and so is a further row on the failed stream.
    EXPECT_FALSE(writer.WriteRow(PlaceRow{}));
    EXPECT_FALSE(writer.WriteRow(PlaceRow{}));
    // Only the header is compared, because the bytes after it are the part of the row that fitted.
    EXPECT_EQ(device.written.substr(0, headerBytes), std::string(CsvHeaderLine()) + "\r\n");
}

} // namespace
} // namespace lumio
