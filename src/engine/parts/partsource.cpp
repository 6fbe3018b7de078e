/*
 * Opens a finished part's CSV, checks that a set of parts belongs together, and streams each
 * part's rows while verifying them against the identity stored beside it. OpenPartSource checks
 * the path with stat, opens it and holds the descriptor. It refuses a part whose journal still
 * exists or whose identity is missing or not complete. CheckPartSet then requires the parts to be
 * 1 … N of one job and sorts them. ReadPartRows reads through the same descriptor from byte zero
 * via PartBuffer, which counts and checksums each byte the CSV reader consumes, so the identity's
 * length and checksum are compared with the bytes actually handed on.
 */
#include "engine/parts/partsource.h"

#include "common/bytechecksum.h"
#include "engine/journal/runjournal.h"
#include "engine/model/placerow.h"
#include "engine/output/csvwriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <map>
#include <streambuf>
#include <utility>

namespace lumio {
namespace {

std::string PartName(const PartSource& part)
{
    return part.path.string() + "（" + std::to_string(part.identity.number) + "/" + std::to_string(part.identity.count)
         + "）";
}

[[noreturn]] void Refuse(const std::filesystem::path& part, const std::string& why)
{
    throw PartRefused(why + ": " + part.string());
}

// The file from its first byte through the descriptor, counting and summing what passes.
class PartBuffer : public std::streambuf {
public:
    explicit PartBuffer(int fd) : fd_(fd) {}

    std::uint64_t Bytes() const { return offset_; }
    std::uint64_t Checksum() const { return checksum_.Value(); }
    int Error() const { return error_; }

protected:
    int_type underflow() override
    {
        ssize_t got;
        do {
            // pread at offset_ reads independently of the descriptor's file position, so the part
            // is read from byte zero whatever has read it before.
            got = ::pread(fd_, buffer_, sizeof buffer_, static_cast<off_t>(offset_));
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            // A read error keeps its errno, while a plain end of file leaves error_ at 0.
            // ReadPartRows uses this difference to tell the two cases apart.
            error_ = got < 0 ? errno : 0;
            return traits_type::eof();
        }
        offset_ += static_cast<std::uint64_t>(got);
        // Only bytes actually fetched are summed, so Bytes and Checksum describe what the reader
        // saw, not what stat reported.
        checksum_.Add(std::string_view(buffer_, static_cast<std::size_t>(got)));
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    int fd_;
    char buffer_[1 << 16];
    std::uint64_t offset_ = 0;
    ByteChecksum checksum_;
    int error_ = 0;
};

} // namespace

PartSource::~PartSource()
{
    if (fd >= 0)
        ::close(fd);
}

// std::exchange leaves -1 in the moved-from part, so its destructor does not close the descriptor
// this part now owns.
PartSource::PartSource(PartSource&& other) noexcept
    : path(std::move(other.path)), identity(std::move(other.identity)), status(other.status),
      fd(std::exchange(other.fd, -1))
{
}

PartSource& PartSource::operator=(PartSource&& other) noexcept
{
    if (this != &other) {
        // Closes the descriptor this part already holds before taking the other's, so assignment
        // does not leave it open.
        if (fd >= 0)
            ::close(fd);
        path = std::move(other.path);
        identity = std::move(other.identity);
        status = other.status;
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

PartSource OpenPartSource(const std::filesystem::path& path)
{
    // Looked at before it is opened: opening a pipe would wait for a writer, and what a
    // pipe gives cannot be read a second time.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0)
        Refuse(path, std::string("CSV ファイルを読めません（") + std::strerror(errno) + "）");
    if (!S_ISREG(before.st_mode))
        Refuse(path, S_ISDIR(before.st_mode) ? "CSV ファイルではなくフォルダです" : "通常のファイルではありません");
    PartSource part;
    part.path = path;
    part.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (part.fd < 0)
        Refuse(path, std::string("CSV ファイルを読めません（") + std::strerror(errno) + "）");
    // The opened file's inode and device must match what stat saw. This refuses a file swapped in
    // between the stat and the open, and the O_NONBLOCK open keeps a swapped-in pipe from
    // blocking.
    if (::fstat(part.fd, &part.status) != 0 || !S_ISREG(part.status.st_mode) || part.status.st_ino != before.st_ino
        || part.status.st_dev != before.st_dev)
        Refuse(path, "調べている間にファイルが置き換えられました");
    std::error_code lookError;
    // A journal beside the CSV means its run did not end. An error while looking for the journal
    // also leads to refusal, rather than assuming it is absent.
    if (std::filesystem::exists(JournalPathFor(path), lookError) || lookError)
        Refuse(path, "取得が終わっていない CSV です（" + JournalPathFor(path).string() + " があります）");
    try {
        part.identity = ReadPartIdentity(path);
    } catch (const PartIdentityError& error) {
        std::string why = error.what();
        // The identity message ends with a full stop that takes three bytes in UTF-8. It is
        // dropped because Refuse appends ": <path>" after the reason.
        if (why.size() >= 3 && why.compare(why.size() - 3, 3, "。") == 0)
            why.resize(why.size() - 3);
        Refuse(path, why);
    }
    if (!part.identity.complete)
        Refuse(path, "部分 " + std::to_string(part.identity.number) + "/" + std::to_string(part.identity.count)
                         + " の取得は最後まで終わっていません（中断したか失敗しました）");
    return part;
}

void CheckPartSet(std::vector<PartSource>& parts)
{
    if (parts.empty())
        return;
    const PartSource& first = parts.front();
    std::map<int, const PartSource*> byNumber;
    for (const PartSource& part : parts) {
        // Each part is compared with the first, so a part that differs is named together with that
        // first part.
        if (part.identity.count != first.identity.count)
            throw PartRefused("分割数が違います（" + PartName(first) + " は " + std::to_string(first.identity.count)
                              + " 分割）: " + PartName(part));
        if (part.identity.fingerprint != first.identity.fingerprint)
            throw PartRefused("別の取得（選択、オプション、プログラムの版のどれかが違う）の部分です（" + PartName(first)
                              + " と違います）: " + PartName(part));
        // byNumber holds pointers into `parts`. They are used only before the sort below moves the
        // elements.
        const auto [at, added] = byNumber.emplace(part.identity.number, &part);
        if (!added)
            throw PartRefused("部分 " + std::to_string(part.identity.number) + "/" + std::to_string(part.identity.count)
                              + " が 2 回あります: " + at->second->path.string() + ", " + part.path.string());
    }
    // Numbers outside 1 … count are already refused when an identity is parsed. So once duplicates
    // are excluded, having no missing number means there are exactly count parts. For example,
    // parts 3, 1 and 2 of 3 are sorted to 1, 2, 3, while parts 1 and 3 of 3 report part 2 as
    // missing.
    for (int number = 1; number <= first.identity.count; ++number) {
        if (!byNumber.count(number))
            throw PartRefused("部分 " + std::to_string(number) + "/" + std::to_string(first.identity.count)
                              + " がありません（" + std::to_string(first.identity.count)
                              + " 個の部分をすべて指定してください）");
    }
    std::sort(parts.begin(), parts.end(),
              [](const PartSource& a, const PartSource& b) { return a.identity.number < b.identity.number; });
}

void ReadPartRows(const PartSource& part, const std::function<void(const CsvRecord&)>& row)
{
    // The size recorded by fstat at open is compared first, so a part whose length changed is
    // refused before any row reaches `row`.
    if (static_cast<std::uint64_t>(part.status.st_size) != part.identity.csvBytes)
        Refuse(part.path, "CSV ファイルの長さが、分割ファイルの記録（" + PartIdentityPathFor(part.path).string()
                              + "）と違います（取得の後で書き換えられました）");
    PartBuffer buffer(part.fd);
    std::istream in(&buffer);
    CsvReader reader(in);
    CsvRecord record;
    try {
        // The header must match byte for byte, including its CRLF ending.
        if (!reader.Next(record) || record.bytes != std::string(CsvHeaderLine()) + "\r\n")
            Refuse(part.path, "見出し行がこのプログラムの CSV と違います");
        while (reader.Next(record)) {
            if (record.fields.size() != kPlaceColumnCount)
                throw CsvFormatError("項目の数が " + std::to_string(kPlaceColumnCount) + " ではありません。");
            // Rows reach `row` before the final length and checksum check. A caller must therefore
            // be ready to discard what it received if this function throws later.
            row(record);
        }
    } catch (const CsvFormatError& error) {
        // When the read itself failed, the format error follows from that failure, so the read
        // error below is reported instead.
        if (buffer.Error() == 0)
            Refuse(part.path, std::string("CSV の形が崩れています（") + error.what() + "）");
    }
    if (buffer.Error() != 0)
        Refuse(part.path, std::string("CSV ファイルを読めません（") + std::strerror(buffer.Error()) + "）");
    // This comparison covers every byte read through the descriptor, since the loop above ran to
    // end of file.
    if (buffer.Bytes() != part.identity.csvBytes || buffer.Checksum() != part.identity.csvChecksum)
        Refuse(part.path, "CSV ファイルの長さか内容が、分割ファイルの記録（" + PartIdentityPathFor(part.path).string()
                              + "）と違います（取得の後で書き換えられました）");
}

} // namespace lumio
