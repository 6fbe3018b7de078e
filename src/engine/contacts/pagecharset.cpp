// Decoding a fetched page to UTF-8: declarations first, then what the bytes read as.
#include "engine/contacts/pagecharset.h"

#include "common/codepage.h"
#include "common/cp932table.h"
#include "common/textops.h"
#include "engine/contacts/charsetlabel.h"
#include "engine/contacts/jistext.h"
#include "engine/contacts/utf8text.h"

#include <optional>
#include <utility>
#include <vector>

namespace lumio::contacts {
namespace {

struct Reading {
    std::string text;
    bool clean = false;            // every character read (a cut last one aside)
    std::size_t halfWidthKana = 0; // how many, when clean
};

bool IsCp932Trail(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Whether `body` is clean code page 932, counting its half-width katakana.
Reading CheckCp932(std::string_view body)
{
    const Cp932Table& table = Cp932Table::Get();
    Reading reading;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto byte = static_cast<unsigned char>(body[i]);
        if (IsLeadByte(byte)) {
            if (i + 1 == body.size())
                break; // cut short at the end
            const auto trail = static_cast<unsigned char>(body[++i]);
            if (!IsCp932Trail(trail) || table.DecodeDouble(byte, trail) == Cp932Table::kNoChar)
                return reading;
        } else if (table.DecodeSingle(byte) == Cp932Table::kNoChar) {
            return reading;
        } else if (byte >= 0xA1 && byte <= 0xDF) {
            ++reading.halfWidthKana;
        }
    }
    reading.clean = true;
    return reading;
}

Reading ReadCp932(std::string_view body)
{
    Reading reading = CheckCp932(body);
    reading.text = ToUTF8(body);
    return reading;
}

Reading ReadUtf8(std::string_view body)
{
    return {RepairUtf8(body), IsValidUtf8ButTail(body)};
}

Reading FromJisText(JisText decoded)
{
    return {std::move(decoded.text), decoded.clean};
}

Reading ReadEucJp(std::string_view body)
{
    Reading reading = FromJisText(EucJpToUtf8(body));
    for (const char c : body)
        reading.halfWidthKana += static_cast<unsigned char>(c) == 0x8E ? 1 : 0; // the single-shift to kana
    return reading;
}

Reading Read(PageCharset charset, std::string_view body)
{
    switch (charset) {
    case PageCharset::Cp932:
        return ReadCp932(body);
    case PageCharset::EucJp:
        return ReadEucJp(body);
    case PageCharset::Iso2022Jp:
        return FromJisText(Iso2022JpToUtf8(body));
    case PageCharset::Utf8:
    case PageCharset::Unknown:
        break;
    }
    return ReadUtf8(body);
}

bool HasIso2022Escapes(std::string_view body)
{
    return body.find("\x1B$B") != std::string_view::npos || body.find("\x1B$@") != std::string_view::npos;
}

// What an undeclared page reads as, when one of the usual sets reads it cleanly.
std::optional<std::string> Detect(std::string_view body)
{
    if (HasIso2022Escapes(body)) {
        Reading iso = Read(PageCharset::Iso2022Jp, body);
        if (iso.clean)
            return std::move(iso.text);
    }
    if (IsValidUtf8ButTail(body))
        return RepairUtf8(body);
    const Reading cp932 = CheckCp932(body);
    if (cp932.clean && cp932.halfWidthKana == 0)
        return ToUTF8(body);
    Reading euc = ReadEucJp(body);
    if (cp932.clean && (!euc.clean || cp932.halfWidthKana <= euc.halfWidthKana))
        return ToUTF8(body);
    if (euc.clean)
        return std::move(euc.text);
    return std::nullopt;
}

std::string Decode(std::string_view body, std::string_view contentTypeHeader)
{
    if (body.starts_with("\xEF\xBB\xBF"))
        return RepairUtf8(body.substr(3));

    std::vector<PageCharset> declared;
    for (const PageCharset charset : {CharsetFromName(CharsetParameter(contentTypeHeader)), CharsetFromMeta(body)}) {
        if (charset != PageCharset::Unknown && (declared.empty() || declared.front() != charset))
            declared.push_back(charset);
    }
    // A declaration the bytes contradict (a server's default charset on an older page)
    // gives way to one they agree with.
    for (const PageCharset charset : declared) {
        Reading reading = Read(charset, body);
        if (reading.clean)
            return std::move(reading.text);
    }
    if (std::optional<std::string> detected = Detect(body))
        return std::move(*detected);
    return Read(declared.empty() ? PageCharset::Utf8 : declared.front(), body).text;
}

} // namespace

std::string PageTextToUtf8(std::string_view body, std::string_view contentTypeHeader)
{
    std::string text = Decode(body, contentTypeHeader);
    return IsValidUtf8(text) ? text : RepairUtf8(text);
}

} // namespace lumio::contacts
