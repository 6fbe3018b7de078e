#include "engine/contactpass/contactinput.h"

#include "common/bytechecksum.h"
#include "common/codepage.h"
#include "engine/contacts/utf8text.h"
#include "engine/service/placeid.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

namespace lumio {

namespace {

// Far more than any harvest; keeps a wrong choice of file (a disk image) out of memory.
constexpr std::size_t kMaxInputBytes = std::size_t{1} << 30;

[[noreturn]] void Refuse(const std::string& message)
{
    throw ContactInputError(message);
}

[[noreturn]] void RefuseRow(long long row, const std::string& why)
{
    Refuse(std::to_string(row) + "行目" + why);
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Splits the file into rows. Quotes, commas and line ends are ASCII bytes below 0x40,
// which are never the second byte of a code page 932 character, so a byte scan is exact.
class RowSplitter {
public:
    explicit RowSplitter(std::string_view text) : text_(text) {}

    // The next row's fields (code page 932); false when only line ends are left.
    bool Next(std::vector<std::string>& fields)
    {
        if (std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(at_), text_.end(), IsLineEnd))
            return false;
        ++row_;
        fields.clear();
        for (;;) {
            std::string& field = fields.emplace_back();
            if (at_ < text_.size() && text_[at_] == '"')
                ReadQuoted(field);
            else
                ReadPlain(field);
            if (at_ == text_.size())
                return true;
            const char after = text_[at_++];
            if (after == ',')
                continue;
            if (!IsLineEnd(after))
                RefuseRow(row_, "の引用符の後に「,」も改行もありません");
            if (after == '\r' && at_ < text_.size() && text_[at_] == '\n')
                ++at_;
            return true;
        }
    }

    long long Row() const { return row_; }

private:
    void ReadQuoted(std::string& field)
    {
        ++at_;
        for (;;) {
            const std::size_t quote = text_.find('"', at_);
            if (quote == std::string_view::npos)
                RefuseRow(row_, "の引用符が閉じていません");
            field.append(text_.substr(at_, quote - at_));
            at_ = quote + 1;
            if (at_ == text_.size() || text_[at_] != '"')
                return;
            field += '"';
            ++at_;
        }
    }

    void ReadPlain(std::string& field)
    {
        const std::size_t end = std::min(text_.find_first_of(",\r\n", at_), text_.size());
        field.assign(text_.substr(at_, end - at_));
        if (field.find('"') != std::string::npos)
            RefuseRow(row_, "の引用符で囲まれていない項目に引用符があります");
        at_ = end;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    long long row_ = 0;
};

// The position of the column named `name` (UTF-8) in the header.
std::size_t ColumnOf(const std::vector<std::string>& header, std::string_view name)
{
    const auto found = std::find(header.begin(), header.end(), name);
    if (found == header.end())
        Refuse("列「" + std::string(name) + "」がありません");
    if (std::find(found + 1, header.end(), name) != header.end())
        Refuse("列「" + std::string(name) + "」が2つ以上あります");
    return static_cast<std::size_t>(found - header.begin());
}

bool AllEmpty(const std::vector<std::string>& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const std::string& field) { return field.empty(); });
}

// Whether `bytes` read cleanly as code page 932: every byte above ASCII a half-width katakana
// or the lead of a pair with a proper second byte.
bool IsCleanCp932(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF))
            continue;
        if (!((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) || i + 1 == bytes.size())
            return false;
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
            return false;
    }
    return true;
}

// A file saved in UTF-8 without a byte order mark, told as a page's charset is: its bytes
// decode cleanly as UTF-8 and are not all ASCII (Japanese text in code page 932 almost
// never does).
bool IsUtf8Text(std::string_view bytes)
{
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    return !ascii && contacts::IsValidUtf8(bytes);
}

std::string ReadWholeFile(const std::string& path)
{
    auto cannotRead = [&path](int error) {
        Refuse("入力ファイルを読めません（" + std::string(std::strerror(error)) + "）: " + path);
    };
    // Not blocking: a named pipe chosen by mistake must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        cannotRead(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        Refuse("入力ファイルが通常のファイルではありません: " + path);
    }
    if (static_cast<std::uint64_t>(status.st_size) > kMaxInputBytes) {
        ::close(fd);
        Refuse("入力ファイルが大きすぎます: " + path);
    }
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            cannotRead(error);
        }
        if (got == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(got) > kMaxInputBytes) {
            ::close(fd);
            Refuse("入力ファイルが大きすぎます: " + path);
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

} // namespace

ContactInput ParseContactInput(std::string_view bytes)
{
    // A spreadsheet's "CSV UTF-8" starts with a byte order mark: read as UTF-8, like a file
    // saved without one. The checksum stays that of the whole file.
    const bool marked = bytes.starts_with("\xEF\xBB\xBF");
    const std::string_view body = marked ? bytes.substr(3) : bytes;
    if (marked && !contacts::IsValidUtf8(body))
        Refuse("UTF-8 の印で始まるのに UTF-8 として読めないファイルです。"
               "このプログラムが書いた CSV か、シフトJIS（コードページ932）で保存した CSV を選んでください");
    // Quotes, commas and line ends are ASCII bytes, never part of a UTF-8 character either.
    const bool utf8 = marked || IsUtf8Text(body);
    const auto text = [utf8](const std::string& field) { return utf8 ? field : ToUTF8(field); };
    RowSplitter rows(body);
    std::vector<std::string> fields;
    if (!rows.Next(fields))
        Refuse("ファイルが空です");
    std::vector<std::string> header;
    for (const std::string& field : fields)
        header.push_back(text(field));
    // Columns not found in a file of another encoding: say so, not that a column is missing.
    const auto has = [&header](std::string_view name) {
        return std::find(header.begin(), header.end(), name) != header.end();
    };
    if (!utf8 && !IsCleanCp932(body) && !(has("店舗名") && has("ホームページ") && has("ページURL")))
        Refuse("シフトJIS（コードページ932）の CSV ではありません（UTF-8 でもありません）。"
               "このプログラムが書いた CSV か、シフトJIS で保存した CSV を選んでください");
    const std::size_t nameColumn = ColumnOf(header, "店舗名");
    const std::size_t homePageColumn = ColumnOf(header, "ホームページ");
    const std::size_t pageUrlColumn = ColumnOf(header, "ページURL");

    ContactInput input;
    input.checksum = InputChecksum(bytes);
    std::unordered_set<std::string> seen;
    while (rows.Next(fields)) {
        if (fields.size() != header.size())
            RefuseRow(rows.Row(), "の項目の数（" + std::to_string(fields.size()) + "）が見出しの行（"
                                      + std::to_string(header.size()) + "）と違います");
        if (AllEmpty(fields))
            continue;
        ContactEntry entry;
        entry.name = text(fields[nameColumn]);
        entry.pageUrl = text(fields[pageUrlColumn]);
        entry.homePage = text(fields[homePageColumn]);
        entry.placeId = PlaceIdOfPageUrl(entry.pageUrl);
        entry.row = rows.Row();
        if (!entry.pageUrl.empty() && !seen.insert(entry.placeId).second)
            continue;
        input.entries.push_back(std::move(entry));
    }
    return input;
}

ContactInput ReadContactInput(const std::string& path)
{
    return ParseContactInput(ReadWholeFile(path));
}

std::string InputChecksum(std::string_view bytes)
{
    ByteChecksum checksum;
    checksum.Add(bytes);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(16, '0');
    std::uint64_t value = checksum.Value();
    for (std::size_t i = 16; i-- > 0; value >>= 4)
        hex[i] = kDigits[value & 15];
    return hex;
}

} // namespace lumio
