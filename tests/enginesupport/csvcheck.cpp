#include "csvcheck.h"

#include "engine/model/placerow.h"
#include "engine/output/csvwriter.h"

namespace lumio::test {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

class QuotedCsvReader {
public:
    explicit QuotedCsvReader(std::string_view bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }

    // Reads one record with its CR LF; returns an empty text or the fault.
    std::string ReadRecord(CsvRecord& record)
    {
        record.clear();
        for (;;) {
            std::string field;
            if (std::string fault = ReadField(field); !fault.empty())
                return fault;
            record.push_back(std::move(field));
            if (pos_ < bytes_.size() && bytes_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (bytes_.substr(pos_, kLineEnd.size()) == kLineEnd) {
                pos_ += kLineEnd.size();
                return {};
            }
            return Where("a field is followed by neither \",\" nor CR LF");
        }
    }

private:
    std::string ReadField(std::string& field)
    {
        if (pos_ >= bytes_.size() || bytes_[pos_] != '"')
            return Where("a field does not begin with a double quote");
        ++pos_;
        for (;;) {
            if (pos_ >= bytes_.size())
                return Where("a field's closing quote is missing");
            const char c = bytes_[pos_];
            if (c == '\r' || c == '\n')
                return Where("a field holds a line break");
            if (c == '"') {
                if (pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '"') {
                    field += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return {};
            }
            field += c;
            ++pos_;
        }
    }

    std::string Where(const std::string& what) const { return what + " at byte " + std::to_string(pos_); }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

} // namespace

std::string CheckCsvFile(std::string_view bytes, CsvFile& file)
{
    file.rows.clear();
    const std::string header = std::string(CsvHeaderLine()) + std::string(kLineEnd);
    if (bytes.substr(0, header.size()) != header)
        return "the file does not begin with the header line and CR LF";
    QuotedCsvReader reader(bytes.substr(header.size()));
    CsvRecord record;
    while (!reader.AtEnd()) {
        if (std::string fault = reader.ReadRecord(record); !fault.empty())
            return "row " + std::to_string(file.rows.size() + 1) + ": " + fault;
        if (record.size() != kPlaceColumnCount)
            return "row " + std::to_string(file.rows.size() + 1) + " has " + std::to_string(record.size()) + " fields";
        file.rows.push_back(record);
    }
    return {};
}

} // namespace lumio::test
