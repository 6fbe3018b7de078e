#include "cli/partmerge.h"

#include "common/atomicfile.h"
#include "common/outputlock.h"
#include "engine/history/mergehistory.h"
#include "engine/journal/runjournal.h"
#include "engine/model/placerow.h"
#include "engine/output/csvwriter.h"
#include "engine/run/enginedeps.h"
#include "engine/service/placeid.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <unordered_set>

namespace lumio {
namespace {

std::string ErrorText(int error)
{
    return std::string("（") + std::strerror(error) + "）";
}

// An interrupted run of the output can still be continued; merging over it would lose that.
void RefuseOutputWithJournal(const std::filesystem::path& output)
{
    std::error_code lookError;
    if (std::filesystem::exists(JournalPathFor(output), lookError) || lookError)
        throw MergeOutputRefused("出力ファイルには中断した取得の途中経過の記録（" + JournalPathFor(output).string()
                                 + "）があります。--resume で再開するか、別の出力ファイルを指定してください。\n"
                                 + output.string());
}

// What the output is before the merge: none, or a regular file that is none of the parts.
std::optional<struct stat> ExistingOutput(const std::filesystem::path& output, const std::vector<PartSource>& parts)
{
    struct stat status {};
    if (::stat(output.c_str(), &status) != 0)
        return std::nullopt;
    if (!S_ISREG(status.st_mode))
        throw MergeOutputError("出力ファイルが通常のファイルではありません。\n" + output.string());
    for (const PartSource& part : parts) {
        if (part.status.st_dev == status.st_dev && part.status.st_ino == status.st_ino)
            throw MergeOutputRefused("出力ファイルに分割ファイルの 1 つを指定しています。\n" + output.string());
    }
    return status;
}

// Removes the empty output that taking the lock created, unless the merge put its file there.
class CreatedOutput {
public:
    CreatedOutput(const std::filesystem::path& output, int lockFd, bool created)
        : output_(output), lockFd_(lockFd), created_(created)
    {
    }
    ~CreatedOutput()
    {
        struct stat locked {};
        struct stat now {};
        if (created_ && ::fstat(lockFd_, &locked) == 0 && ::stat(output_.c_str(), &now) == 0
            && locked.st_ino == now.st_ino && locked.st_dev == now.st_dev)
            ::unlink(output_.c_str());
    }
    CreatedOutput(const CreatedOutput&) = delete;
    CreatedOutput& operator=(const CreatedOutput&) = delete;
    void Keep() { created_ = false; }

private:
    std::filesystem::path output_;
    int lockFd_;
    bool created_;
};

} // namespace

MergeResult MergeParts(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& output,
                       bool uniqueRows, const std::filesystem::path& historyFile)
{
    // Every part is checked whole before anything is written.
    std::vector<PartSource> sources;
    for (const std::filesystem::path& part : parts)
        sources.push_back(OpenPartSource(part));
    CheckPartSet(sources);
    for (const PartSource& source : sources)
        ReadPartRows(source, [](const CsvRecord&) {});

    const std::optional<struct stat> existing = ExistingOutput(output, sources);
    RefuseOutputWithJournal(output);
    // The run's own lock on the output: opened without truncating, so nothing changes
    // before the merge knows that no run writes the file.
    OutputLock lock;
    const LockOutcome locked = lock.Acquire(output, true);
    if (locked == LockOutcome::NotOpened)
        throw MergeOutputError(LockProblemMessage(locked, lock.Error(), output));
    if (locked != LockOutcome::Locked)
        throw MergeOutputRefused(LockProblemMessage(locked, lock.Error(), output));
    CreatedOutput created(output, lock.Descriptor(), !existing);
    RefuseOutputWithJournal(output); // a run may have ended between the look and the lock

    AtomicFileWriter writer;
    if (const int error = writer.Open(output, existing))
        throw MergeOutputError("出力ファイルを作成できませんでした" + ErrorText(error) + "。\n" + output.string());
    const auto write = [&](std::string_view bytes) {
        if (const int error = writer.Write(bytes))
            throw MergeOutputError("出力ファイルに書き込めませんでした" + ErrorText(error) + "。\n" + output.string());
    };
    write(std::string(CsvHeaderLine()) + "\r\n");
    std::unordered_set<std::string> placesWritten;
    std::size_t rows = 0;
    for (const PartSource& source : sources) {
        // Read again through the same descriptor; a part changed since the check is refused.
        ReadPartRows(source, [&](const CsvRecord& record) {
            if (uniqueRows && !placesWritten.insert(PlaceIdOfPageUrl(record.fields[kColPageUrl])).second)
                return;
            write(record.bytes);
            ++rows;
        });
    }
    if (const int error = writer.Commit())
        throw MergeOutputError("出力ファイルに書き込めませんでした" + ErrorText(error) + "。\n" + output.string());
    created.Keep();
    MergeResult result;
    result.rows = rows;
    for (const PartSource& source : sources) {
        result.listedKnownPlaces |= source.identity.newOnly && !source.identity.listedPlaces.empty();
        for (const CoveredPair& pair : source.identity.coverage)
            result.coverage.Add(pair);
    }
    // Still under the output's lock: no run starts on the file before it is recorded.
    result.history = RecordMergedRun(historyFile, sources, output, LocalDateYyyymmdd());
    return result;
}

} // namespace lumio
