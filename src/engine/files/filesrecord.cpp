#include "engine/files/filesrecord.h"

#include "common/atomicfile.h"
#include "common/bytechecksum.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

namespace lumio {
namespace {

constexpr std::string_view kFirstLine = "lumiomap-files 1";

// "size<TAB>checksum<TAB>for<TAB>name": the names last, as they are the only free text.
bool ParseEntry(const std::string& line, RecordedFile& entry)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    if (fields.size() != 4 || fields[2].empty() || fields[3].empty())
        return false;
    const auto number = [](const std::string& text, std::uint64_t& value, int base) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
        return error == std::errc() && end == text.data() + text.size() && !text.empty();
    };
    entry.forOutput = fields[2];
    entry.name = fields[3];
    return number(fields[0], entry.size, 10) && number(fields[1], entry.checksum, 16);
}

// A name that a line of the record can hold.
bool Recordable(const std::string& name)
{
    return !name.empty() && name.find_first_of("\t\r\n") == std::string::npos;
}

// Holds the record's lock: an exclusive flock on the record file that is still the one
// at its path (a writer that replaced it meanwhile leaves the old one locked in vain).
class RecordLock {
public:
    explicit RecordLock(const std::filesystem::path& record)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            fd_ = ::open(record.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, NewFileMode());
            if (fd_ < 0) {
                error_ = errno;
                return;
            }
            int result;
            do {
                result = ::flock(fd_, LOCK_EX);
            } while (result != 0 && errno == EINTR);
            // A file system without locks: the record is still written, as without a rival.
            if (result != 0)
                return;
            struct stat held {
            }, current{};
            if (::fstat(fd_, &held) == 0 && ::stat(record.c_str(), &current) == 0 && held.st_dev == current.st_dev
                && held.st_ino == current.st_ino)
                return;
            ::close(fd_);
            fd_ = -1;
        }
        error_ = EAGAIN;
    }
    ~RecordLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;
    int Error() const { return fd_ >= 0 ? 0 : error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

} // namespace

std::filesystem::path FilesRecordPathFor(const std::filesystem::path& output)
{
    std::filesystem::path name = output.stem();
    name += ".lumiomap-files";
    return output.parent_path() / name;
}

std::vector<RecordedFile> ReadFilesRecord(const std::filesystem::path& record)
{
    std::ifstream in(record, std::ios::binary);
    std::vector<RecordedFile> entries;
    std::string line;
    if (!std::getline(in, line) || line != kFirstLine)
        return entries;
    while (std::getline(in, line)) {
        RecordedFile entry;
        if (ParseEntry(line, entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}

std::string FilesRecordText(const std::vector<RecordedFile>& entries)
{
    std::ostringstream text;
    text << kFirstLine << '\n';
    for (const RecordedFile& entry : entries)
        text << entry.size << '\t' << std::hex << entry.checksum << std::dec << '\t' << entry.forOutput << '\t'
             << entry.name << '\n';
    return text.str();
}

RecordedFile RecordedFileOf(const std::filesystem::path& file, const std::filesystem::path& output,
                            std::string_view bytes)
{
    ByteChecksum checksum;
    checksum.Add(bytes);
    return {file.filename().string(), output.filename().string(), bytes.size(), checksum.Value()};
}

int UpdateFilesRecord(const std::filesystem::path& output, const std::vector<RecordedFile>& written,
                      const std::vector<std::string>& removed)
{
    const std::filesystem::path record = FilesRecordPathFor(output);
    const RecordLock lock(record);
    if (const int error = lock.Error())
        return error;
    std::vector<RecordedFile> entries = ReadFilesRecord(record);
    const auto drop = [&entries](const std::string& name) {
        std::erase_if(entries, [&name](const RecordedFile& entry) { return entry.name == name; });
    };
    for (const std::string& name : removed)
        drop(name);
    for (const RecordedFile& entry : written) {
        drop(entry.name);
        if (Recordable(entry.name) && Recordable(entry.forOutput))
            entries.push_back(entry);
    }
    struct stat existing {};
    const bool exists = ::stat(record.c_str(), &existing) == 0;
    const int error =
        ReplaceFileAtomically(record, FilesRecordText(entries), exists ? std::optional(existing) : std::nullopt);
    // The empty file the lock made is no record.
    if (error != 0 && exists && existing.st_size == 0)
        ::unlink(record.c_str());
    return error;
}

} // namespace lumio
