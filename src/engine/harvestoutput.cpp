// The output file of a run: created or cut back, locked, written row by row, and
// flushed to disk before each journal record names its length.
#include "common/scratchfiles.h"
#include "csvreader.h"
#include "harvestrun.h"
#include "placeid.h"
#include "resumejob.h"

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

} // namespace

bool HarvestRun::LockOutput(bool create)
{
    // A descriptor of its own, never truncating: a second run must not touch the file
    // before it knows that no other run writes it. The lock lasts until the run ends.
    const LockOutcome outcome = outputLock_.Acquire(job_.outputPath, create);
    outputLockFd_ = outputLock_.Descriptor();
    if (outcome == LockOutcome::Locked || outcome == LockOutcome::NotOpened)
        return true; // a file that cannot be opened is reported by the stream's own open
    Fail(outcome == LockOutcome::HeldByAnother ? RunFailure::OutputInUse : RunFailure::OutputLockFailed,
         LockProblemMessage(outcome, outputLock_.Error(), job_.outputPath));
    return false;
}

bool HarvestRun::OpenOutput()
{
    if (!LockOutput(true))
        return false;
    // The journal of an earlier run of this file would describe other bytes: it goes
    // before the file is cut, so that it can never be continued onto this run's rows.
    const std::filesystem::path oldJournal = JournalPathFor(job_.outputPath);
    struct stat journalInfo {};
    // A folder in its place is no journal; the run then goes on without one.
    if (outputLockFd_ >= 0 && ::lstat(oldJournal.c_str(), &journalInfo) == 0 && !S_ISDIR(journalInfo.st_mode)
        && ::unlink(oldJournal.c_str()) != 0 && errno != ENOENT) {
        const int error = errno;
        Fail(RunFailure::OutputNotCreatable, "前回の途中経過の記録を削除できませんでした（" + ErrorText(error)
                                                 + "）。\n" + PathText(oldJournal));
        return false;
    }
    // Binary mode: the CR LF line ends are written as they are.
    csvStream_.open(job_.outputPath, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!csvStream_.is_open()) {
        Fail(RunFailure::OutputNotCreatable,
             "出力ファイルを作成できませんでした。\n" + PathText(job_.outputPath));
        return false;
    }
    csv_.emplace(csvStream_);
    if (!csv_->WriteHeader()) {
        writeFailed_ = true;
        DropPartialLine();
        Fail(RunFailure::OutputWriteFailed,
             "出力ファイルに書き込めませんでした。\n" + PathText(job_.outputPath));
    }
    if (!writeFailed_) {
        completeBytes_ = csvStream_.tellp();
        written_.Add(std::string(CsvHeaderLine()) + "\r\n");
    }
    return true;
}

bool HarvestRun::OpenOutputToContinue(const ResumePoint& resume)
{
    const std::uint64_t length = ResumeLength(resume);
    const auto refuse = [&](const char* why) {
        Fail(RunFailure::ResumeRefused, std::string(why) + "\n" + PathText(job_.outputPath));
        return false;
    };
    if (!LockOutput(false))
        return false;
    struct stat info {};
    if (outputLockFd_ < 0 || ::fstat(outputLockFd_, &info) != 0)
        return refuse("続きを書き込む出力ファイルを開けませんでした。");
    if (static_cast<std::uint64_t>(info.st_size) < length)
        return refuse("出力ファイルが途中経過の記録より短いため、続きから再開できません。");
    const std::optional<std::uint64_t> checksum = ChecksumOfFilePrefix(job_.outputPath, length);
    if (!checksum || *checksum != ExpectedChecksum(resume))
        return refuse("出力ファイルが途中経過の記録と一致しないため（記録の後に変更されたか、別のファイルです）、続きから再開できません。");
    // Rows of the pair that had not ended go; the walk writes them again.
    if (::ftruncate(outputLockFd_, static_cast<off_t>(length)) != 0)
        return refuse("出力ファイルを途中経過の位置まで戻せませんでした。");
    csvStream_.open(job_.outputPath, std::ios::out | std::ios::binary | std::ios::app);
    if (!csvStream_.is_open())
        return refuse("続きを書き込む出力ファイルを開けませんでした。");
    csv_.emplace(csvStream_);
    completeBytes_ = static_cast<std::streamoff>(length);
    written_ = ByteChecksum(*checksum);
    rowsInFile_ = resume.done.empty() ? 0 : resume.done.back().rows;
    return true;
}

void HarvestRun::CollectPlacesInFile()
{
    // The rows before the cut: the page URL is each record's last field.
    std::ifstream in(job_.outputPath, std::ios::binary);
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
                placesInFile_.insert(PlaceIdOfPageUrl(record.fields[kColPageUrl]));
        }
    } catch (const CsvFormatError&) {
        // A file the program did not write as it is: its later rows count for nothing.
    }
}

void HarvestRun::DropPartialLine()
{
    csvStream_.close();
    std::error_code ignored;
    // Not possible for a device such as /dev/full, which keeps nothing anyway.
    std::filesystem::resize_file(job_.outputPath, static_cast<std::uintmax_t>(completeBytes_), ignored);
}

bool HarvestRun::WriteRow(const PlaceRow& row)
{
    if (!csv_ || writeFailed_)
        return false;
    const std::string line = FormatCsvRow(row) + "\r\n";
    if (!csv_->WriteRow(row)) {
        writeFailed_ = true;
        DropPartialLine();
        Fail(RunFailure::OutputWriteFailed,
             "出力ファイルに書き込めませんでした（ディスクの空き容量などを確認してください）。\n"
                 + PathText(job_.outputPath));
        return false;
    }
    completeBytes_ += static_cast<std::streamoff>(line.size());
    written_.Add(line);
    ++rowsInFile_;
    ++outcome_.rowsWritten;
    result_.store(RunResult::RowsWritten);
    window_.ShowCounts({placeNumber_, placeCount_, rowsInFile_});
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
    record.csvChecksum = written_.Value();
    record.unanswered = pairUnanswered_;
    journal_.Append(record);
}

void HarvestRun::CloseOutput()
{
    if (csvStream_.is_open()) {
        csvStream_.close();
        if (csvStream_.fail() && !writeFailed_)
            Fail(RunFailure::OutputWriteFailed, "出力ファイルに書き込めませんでした。\n" + PathText(job_.outputPath));
    }
    outputLock_.Release();
    outputLockFd_ = -1;
}

} // namespace lumio
