// Which files beside an output a run may replace or remove: only those this program wrote
// for that same output. A user's own file of such a name, another run's output and a file
// another run is writing are never touched; a run that would have to is refused before
// its first request, and a file that turns up later is left alone.
#pragma once

#include "engine/files/besidefiles.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lumio {

enum class FileClaim {
    Absent,        // no file of that name: the run may make it
    Ours,          // written by this program for the output, unchanged since
    NotOurs,       // a user's file, another output's, or changed since it was written
    HeldByAnother, // another run holds its lock (it is writing it)
};

// The claim of a run writing `output` (with the history `historyFile`, empty: none) on
// `file`. A file the record beside the output names is ours when it was written for
// `output` and still has the recorded size and checksum. A file without an entry (written
// by an earlier version) is ours when it begins as this program writes such a file, is no
// output of a run in the history and no output by its own record. Anything but a regular
// file is not ours.
FileClaim ClaimOf(const BesideFile& file, const std::filesystem::path& output,
                  const std::filesystem::path& historyFile);

// Why a run or pass writing `output` may not start: the first of `files` that it could
// neither replace nor remove, named with how to go on (Japanese, UTF-8). Empty when it may.
std::string BesideFilesRefusal(const std::vector<BesideFile>& files, const std::filesystem::path& output,
                               const std::filesystem::path& historyFile);

// The message for a file a run may not touch (NotOurs or HeldByAnother), naming it and
// saying how to go on.
std::string ClaimRefusal(FileClaim claim, const std::filesystem::path& file);

// Replaces `file` by `text` when it is absent or ours, holding its lock meanwhile, and
// enters it in the record. Empty when written, else why not (the file untouched; `what`
// names the kind of file in the message of a write that failed, "レポート" say).
std::string ReplaceOwnFile(const BesideFile& file, const std::filesystem::path& output, std::string_view text,
                           const std::filesystem::path& historyFile, const std::string& what);

// Removes `file` when it is ours, holding its lock meanwhile, and drops it from the
// record. True when it is gone (or was never there); false when it is left alone.
bool RemoveOwnFile(const BesideFile& file, const std::filesystem::path& output,
                   const std::filesystem::path& historyFile);

// Enters `file`, just written whole for `output` by a writer of its own, in the record.
void RecordWrittenFile(const BesideFile& file, const std::filesystem::path& output);

// Enters the output itself in its record, so that no run writing beside it takes it for
// one of its own files.
void RecordOutputFile(const std::filesystem::path& output, std::uint64_t size, std::uint64_t checksum);

} // namespace lumio
