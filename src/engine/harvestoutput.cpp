// The output file of a run: created or cut back, locked, written row by row, and
// flushed to disk before each journal record names its length.
#include "csvreader.h"
#include "harvestrun.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

namespace lumio {

namespace {

std::string PathText(const std::filesystem::path& path)
{
    return path.string();
}

// The header line and its line end: the length of a file that holds no row.
std::uint64_t HeaderBytes()
{
    return CsvHeaderLine().size() + 2;
}

} // namespace

bool HarvestRun::LockOutput(bool create)
{
    // A descriptor of its own, never truncating: a second run must not touch the file
    // before it knows that no other run writes it. The lock lasts until the run ends.
    outputLockFd_ = ::open(job_.sSavePath.c_str(), O_WRONLY | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
    if (outputLockFd_ < 0)
        return true; // the stream's own open reports what is wrong
    if (::flock(outputLockFd_, LOCK_EX | LOCK_NB) == 0)
        return true;
    ::close(outputLockFd_);
    outputLockFd_ = -1;
    Fail(RunFailure::OutputInUse, "出力ファイルは別の取得処理が書き込み中です。\n" + PathText(job_.sSavePath));
    return false;
}

bool HarvestRun::OpenOutput()
{
    if (!LockOutput(true))
        return false;
    // Binary mode: the CR LF line ends are written as they are.
    fpCsv_.open(job_.sSavePath, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!fpCsv_.is_open()) {
        Fail(RunFailure::OutputNotCreatable,
             "出力ファイルを作成できませんでした。\n" + PathText(job_.sSavePath));
        return false;
    }
    csv_.emplace(fpCsv_);
    if (!csv_->WriteHeader()) {
        writeFailed_ = true;
        DropPartialLine();
        Fail(RunFailure::OutputWriteFailed,
             "出力ファイルに書き込めませんでした。\n" + PathText(job_.sSavePath));
    }
    if (!writeFailed_)
        completeBytes_ = fpCsv_.tellp();
    return true;
}

bool HarvestRun::OpenOutputToContinue(const ResumePoint& resume)
{
    const std::uint64_t length = resume.done.empty() ? HeaderBytes() : resume.done.back().csvBytes;
    const auto refuse = [&](const char* why) {
        Fail(RunFailure::ResumeRefused, std::string(why) + "\n" + PathText(job_.sSavePath));
        return false;
    };
    if (!LockOutput(false))
        return false;
    struct stat info {};
    if (outputLockFd_ < 0 || ::fstat(outputLockFd_, &info) != 0)
        return refuse("続きを書き込む出力ファイルを開けませんでした。");
    if (static_cast<std::uint64_t>(info.st_size) < length)
        return refuse("出力ファイルが途中経過の記録より短いため、続きから再開できません。");
    // Rows of the pair that had not ended go; the walk writes them again.
    if (::ftruncate(outputLockFd_, static_cast<off_t>(length)) != 0)
        return refuse("出力ファイルを途中経過の位置まで戻せませんでした。");
    fpCsv_.open(job_.sSavePath, std::ios::out | std::ios::binary | std::ios::app);
    if (!fpCsv_.is_open())
        return refuse("続きを書き込む出力ファイルを開けませんでした。");
    csv_.emplace(fpCsv_);
    completeBytes_ = static_cast<std::streamoff>(length);
    rowsInFile_ = resume.done.empty() ? 0 : resume.done.back().rows;
    return true;
}

void HarvestRun::CollectPlacesInFile()
{
    // The rows before the cut: the page URL is each record's last field.
    std::ifstream in(job_.sSavePath, std::ios::binary);
    std::string kept(static_cast<std::size_t>(completeBytes_), '\0');
    if (!in.read(kept.data(), completeBytes_))
        return;
    std::istringstream rows(kept);
    CsvReader reader(rows);
    CsvRecord record;
    try {
        reader.Next(record); // the header
        while (reader.Next(record)) {
            if (record.fields.size() == kPlaceColumnCount)
                placesInFile_.insert(record.fields[kColPageUrl]);
        }
    } catch (const CsvFormatError&) {
        // A file the program did not write as it is: its later rows count for nothing.
    }
}

void HarvestRun::DropPartialLine()
{
    fpCsv_.close();
    std::error_code ignored;
    // Not possible for a device such as /dev/full, which keeps nothing anyway.
    std::filesystem::resize_file(job_.sSavePath, static_cast<std::uintmax_t>(completeBytes_), ignored);
}

bool HarvestRun::WriteRow(const PlaceRow& row)
{
    if (!csv_ || writeFailed_)
        return false;
    if (!csv_->WriteRow(row)) {
        writeFailed_ = true;
        DropPartialLine();
        Fail(RunFailure::OutputWriteFailed,
             "出力ファイルに書き込めませんでした（ディスクの空き容量などを確認してください）。\n"
                 + PathText(job_.sSavePath));
        return false;
    }
    completeBytes_ += static_cast<std::streamoff>(FormatCsvRow(row).size() + 2);
    ++rowsInFile_;
    ++outcome_.rowsWritten;
    iFound_.store(1);
    window_.ShowCounts({iShopNo_, iShopMax_, rowsInFile_});
    return true;
}

void HarvestRun::RecordPairEnded(std::size_t pairIndex)
{
    ++outcome_.account.pairsDone;
    if (!journal_.Active())
        return;
    // Each row was flushed to the system as it was written; now it goes to the disk, so
    // that the length the journal names is one the file has after a power loss too.
    if (outputLockFd_ < 0 || ::fsync(outputLockFd_) != 0)
        return;
    JournalPairRecord record;
    record.pairIndex = pairIndex;
    record.csvBytes = static_cast<std::uint64_t>(completeBytes_);
    record.rows = rowsInFile_;
    record.unanswered = pairUnanswered_;
    journal_.Append(record);
}

void HarvestRun::CloseOutput()
{
    if (fpCsv_.is_open()) {
        fpCsv_.close();
        if (fpCsv_.fail() && !writeFailed_)
            Fail(RunFailure::OutputWriteFailed, "出力ファイルに書き込めませんでした。\n" + PathText(job_.sSavePath));
    }
    if (outputLockFd_ >= 0) {
        ::close(outputLockFd_);
        outputLockFd_ = -1;
    }
}

} // namespace lumio
