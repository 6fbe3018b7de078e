#include "engine/output/outputfile.h"

#include "common/scratchfiles.h"
#include "engine/model/besidenames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lumio {

OutputFile::Problem OutputFile::Failed(RunFailure failure, const std::string& why) const
{
    return {failure, why + "\n" + path_.string()};
}

std::optional<OutputFile::Problem> OutputFile::Lock(const std::filesystem::path& file, bool create)
{
    path_ = file;
    // A descriptor of its own, never truncating: a run must not touch the file before it
    // knows that no other run writes it. The lock lasts until the file is closed.
    const LockOutcome outcome = lock_.Acquire(file, create);
    if (outcome == LockOutcome::Locked || outcome == LockOutcome::NotOpened)
        return std::nullopt; // a file that cannot be opened is reported by the stream's open
    return Problem{outcome == LockOutcome::HeldByAnother ? RunFailure::OutputInUse : RunFailure::OutputLockFailed,
                   LockProblemMessage(outcome, lock_.Error(), file)};
}

std::optional<OutputFile::Problem> OutputFile::Create(const std::filesystem::path& file)
{
    if (auto problem = Lock(file, true))
        return problem;
    // The journal of an earlier run of this file would describe other bytes: it goes
    // before the file is cut, so that it can never be continued onto this run's rows.
    const std::filesystem::path oldJournal = JournalPathFor(file);
    struct stat journalInfo {};
    // A folder in its place is no journal; the run then goes on without one.
    if (lock_.Descriptor() >= 0 && ::lstat(oldJournal.c_str(), &journalInfo) == 0 && !S_ISDIR(journalInfo.st_mode)
        && ::unlink(oldJournal.c_str()) != 0 && errno != ENOENT) {
        const int error = errno;
        return Problem{RunFailure::OutputNotCreatable, "前回の途中経過の記録を削除できませんでした（" + ErrorText(error)
                                                           + "）。\n" + oldJournal.string()};
    }
    // Binary mode: the CR LF line ends are written as they are.
    stream_.open(file, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!stream_.is_open())
        return Failed(RunFailure::OutputNotCreatable, "出力ファイルを作成できませんでした。");
    csv_.emplace(stream_);
    if (!csv_->WriteHeader()) {
        writeFailed_ = true;
        stream_.close();
        std::error_code ignored;
        std::filesystem::resize_file(path_, 0, ignored);
        return Failed(RunFailure::OutputWriteFailed, "出力ファイルに書き込めませんでした。");
    }
    const std::string header = std::string(CsvHeaderLine()) + "\r\n";
    bytes_ = header.size();
    checksum_.Add(header);
    return std::nullopt;
}

std::optional<OutputFile::Problem> OutputFile::Continue(const std::filesystem::path& file, std::uint64_t length,
                                                        std::uint64_t checksum, int rows)
{
    if (auto problem = Lock(file, false))
        return problem;
    struct stat info {};
    if (lock_.Descriptor() < 0 || ::fstat(lock_.Descriptor(), &info) != 0)
        return Failed(RunFailure::ResumeRefused, "続きを書き込む出力ファイルを開けませんでした。");
    if (static_cast<std::uint64_t>(info.st_size) < length)
        return Failed(RunFailure::ResumeRefused, "出力ファイルが途中経過の記録より短いため、続きから再開できません。");
    const std::optional<std::uint64_t> found = ChecksumOfFilePrefix(file, length);
    if (!found || *found != checksum)
        return Failed(RunFailure::ResumeRefused,
                      "出力ファイルが途中経過の記録と一致しないため（記録の後に変更されたか、別のファイルです）、"
                      "続きから再開できません。");
    // Rows of the pair that had not ended go; the walk writes them again.
    if (::ftruncate(lock_.Descriptor(), static_cast<off_t>(length)) != 0)
        return Failed(RunFailure::ResumeRefused, "出力ファイルを途中経過の位置まで戻せませんでした。");
    stream_.open(file, std::ios::out | std::ios::binary | std::ios::app);
    if (!stream_.is_open())
        return Failed(RunFailure::ResumeRefused, "続きを書き込む出力ファイルを開けませんでした。");
    csv_.emplace(stream_);
    bytes_ = length;
    checksum_ = ByteChecksum(*found);
    rows_ = rows;
    return std::nullopt;
}

std::optional<OutputFile::Problem> OutputFile::WriteRow(const PlaceRow& row)
{
    if (!IsOpen())
        return Failed(RunFailure::OutputWriteFailed, "出力ファイルに書き込めませんでした。");
    const std::string line = FormatCsvRow(row) + "\r\n";
    if (!csv_->WriteRow(row)) {
        writeFailed_ = true;
        stream_.close();
        std::error_code ignored;
        // Not possible for a device such as /dev/full, which keeps nothing anyway.
        std::filesystem::resize_file(path_, bytes_, ignored);
        return Failed(RunFailure::OutputWriteFailed,
                      "出力ファイルに書き込めませんでした（ディスクの空き容量などを確認してください）。");
    }
    bytes_ += line.size();
    checksum_.Add(line);
    ++rows_;
    return std::nullopt;
}

bool OutputFile::SyncToDisk()
{
    // Each row was flushed to the system as it was written; now it goes to the disk, so
    // that a length named after this holds after a power loss too.
    return lock_.Descriptor() >= 0 && ::fsync(lock_.Descriptor()) == 0;
}

std::optional<OutputFile::Problem> OutputFile::Close()
{
    std::optional<Problem> problem;
    if (stream_.is_open()) {
        stream_.close();
        if (stream_.fail() && !writeFailed_)
            problem = Failed(RunFailure::OutputWriteFailed, "出力ファイルに書き込めませんでした。");
    }
    lock_.Release();
    return problem;
}

} // namespace lumio
