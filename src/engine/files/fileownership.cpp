#include "engine/files/fileownership.h"

#include "common/atomicfile.h"
#include "common/bytechecksum.h"
#include "common/outputlock.h"
#include "common/samefile.h"
#include "common/scratchfiles.h"
#include "engine/files/filesrecord.h"
#include "engine/files/historyoutputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>

namespace lumio {
namespace {

std::optional<std::string> ReadWhole(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::string Beginning(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes(BeginningToCompare(), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

// The file is the output of a run: its own record says so, or the history does.
bool IsAnOutput(const std::filesystem::path& file, const std::filesystem::path& historyFile)
{
    const std::string name = file.filename().string();
    for (const RecordedFile& entry : ReadFilesRecord(FilesRecordPathFor(file))) {
        if (entry.name == name && entry.forOutput == name)
            return true;
    }
    const std::vector<std::filesystem::path> outputs = HistoryRunOutputs(historyFile);
    return std::any_of(outputs.begin(), outputs.end(),
                       [&file](const std::filesystem::path& output) { return IsSameFile(output, file); });
}

FileClaim ClaimOfContents(const BesideFile& file, const std::filesystem::path& output,
                          const std::filesystem::path& historyFile)
{
    const std::string name = file.path.filename().string();
    const std::vector<RecordedFile> entries = ReadFilesRecord(FilesRecordPathFor(output));
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&name](const RecordedFile& recorded) { return recorded.name == name; });
    if (entry != entries.end()) {
        if (entry->forOutput != output.filename().string())
            return FileClaim::NotOurs;
        const std::optional<std::string> bytes = ReadWhole(file.path);
        return bytes && RecordedFileOf(file.path, output, *bytes) == *entry ? FileClaim::Ours : FileClaim::NotOurs;
    }
    // Written by an earlier version, which kept no record.
    if (!BeginsAsWritten(file.kind, Beginning(file.path)) || IsAnOutput(file.path, historyFile))
        return FileClaim::NotOurs;
    return FileClaim::Ours;
}

// The claim with the file's lock held (when it is there and ours), so that no run starts
// writing it until the caller is done with it.
FileClaim TakeClaim(const BesideFile& file, const std::filesystem::path& output,
                    const std::filesystem::path& historyFile, OutputLock& lock)
{
    struct stat info {};
    // Nothing there, or no folder for it (the output's own path check then says why).
    if (::lstat(file.path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileClaim::Absent : FileClaim::NotOurs;
    // A link, a folder, a device: never a file this program wrote.
    if (!S_ISREG(info.st_mode))
        return FileClaim::NotOurs;
    if (lock.Acquire(file.path, false) == LockOutcome::HeldByAnother)
        return FileClaim::HeldByAnother;
    return ClaimOfContents(file, output, historyFile);
}

} // namespace

std::string ClaimRefusal(FileClaim claim, const std::filesystem::path& file)
{
    if (claim == FileClaim::HeldByAnother)
        return "出力ファイルの横の " + file.filename().string()
             + " は別の取得処理が書き込み中のため、置き換えも削除もできません。その処理が終わるのを待つか、"
               "別の出力ファイル名を選んでください。\n"
             + file.string();
    return "出力ファイルの横の " + file.filename().string()
         + " は、このプログラムがこの出力ファイルのために書いたファイルではない（または書いた後に変更された）ため、"
           "置き換えも削除もしません。このファイルを別の場所へ移すか、別の出力ファイル名を選んでください。\n"
         + file.string();
}

FileClaim ClaimOf(const BesideFile& file, const std::filesystem::path& output, const std::filesystem::path& historyFile)
{
    OutputLock lock;
    return TakeClaim(file, output, historyFile, lock);
}

std::string BesideFilesRefusal(const std::vector<BesideFile>& files, const std::filesystem::path& output,
                               const std::filesystem::path& historyFile)
{
    for (const BesideFile& file : files) {
        const FileClaim claim = ClaimOf(file, output, historyFile);
        if (claim == FileClaim::NotOurs || claim == FileClaim::HeldByAnother)
            return ClaimRefusal(claim, file.path);
    }
    return {};
}

std::string ReplaceOwnFile(const BesideFile& file, const std::filesystem::path& output, std::string_view text,
                           const std::filesystem::path& historyFile, const std::string& what)
{
    OutputLock lock;
    const FileClaim claim = TakeClaim(file, output, historyFile, lock);
    if (claim == FileClaim::NotOurs || claim == FileClaim::HeldByAnother)
        return ClaimRefusal(claim, file.path);
    struct stat existing {};
    const bool exists = claim == FileClaim::Ours && ::stat(file.path.c_str(), &existing) == 0;
    if (const int error =
            ReplaceFileAtomically(file.path, std::string(text), exists ? std::optional(existing) : std::nullopt))
        return what + "を書き込めません（" + ErrorText(error) + "）: " + file.path.string();
    // Without the entry the next run judges the file by its first line, as an earlier
    // version's: still its own, unless it was another run's output.
    UpdateFilesRecord(output, {RecordedFileOf(file.path, output, text)});
    return {};
}

bool RemoveOwnFile(const BesideFile& file, const std::filesystem::path& output,
                   const std::filesystem::path& historyFile)
{
    OutputLock lock;
    const FileClaim claim = TakeClaim(file, output, historyFile, lock);
    if (claim == FileClaim::Absent)
        return true;
    if (claim != FileClaim::Ours || (::unlink(file.path.c_str()) != 0 && errno != ENOENT))
        return false;
    UpdateFilesRecord(output, {}, {file.path.filename().string()});
    return true;
}

void RecordWrittenFile(const BesideFile& file, const std::filesystem::path& output)
{
    if (const std::optional<std::string> bytes = ReadWhole(file.path))
        UpdateFilesRecord(output, {RecordedFileOf(file.path, output, *bytes)});
}

void RecordOutputFile(const std::filesystem::path& output, std::uint64_t size, std::uint64_t checksum)
{
    RecordedFile entry{output.filename().string(), output.filename().string(), size, checksum};
    // Without it a run beside this one falls back on the history to see that it is an output.
    UpdateFilesRecord(output, {entry});
}

} // namespace lumio
