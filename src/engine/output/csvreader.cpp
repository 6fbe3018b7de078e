#include "engine/output/csvreader.h"

namespace lumio {

void CsvReader::Fail(const char* why) const
{
    throw CsvFormatError(std::to_string(recordNumber_) + " 行目: " + why);
}

bool CsvReader::Next(CsvRecord& record)
{
    record.bytes.clear();
    record.fields.clear();
    std::streambuf& buffer = *in_.rdbuf();
    using Traits = std::char_traits<char>;
    auto take = [&]() -> int {
        const int c = buffer.sbumpc();
        if (c != Traits::eof())
            record.bytes += Traits::to_char_type(c);
        return c;
    };
    if (buffer.sgetc() == Traits::eof())
        return false;
    ++recordNumber_;
    for (;;) {
        if (take() != '"')
            Fail("項目が「\"」で始まっていません。");
        std::string& field = record.fields.emplace_back();
        for (;;) {
            const int c = take();
            if (c == Traits::eof())
                Fail("項目の「\"」が閉じないままファイルが終わっています。");
            if (c != '"') {
                field += Traits::to_char_type(c);
                continue;
            }
            if (buffer.sgetc() != '"')
                break;
            field += Traits::to_char_type(take());
        }
        const int after = take();
        if (after == ',')
            continue;
        if (after == '\r' && take() == '\n')
            return true;
        Fail(after == Traits::eof() ? "行末（CR LF）がないままファイルが終わっています。"
                                    : "項目の後に「,」も行末（CR LF）もありません。");
    }
}

} // namespace lumio
