// The record of the last run the window started, so that its next start can offer to
// continue that run when it did not end complete.
#pragma once

#include <filesystem>
#include <optional>

namespace lumio {

// The file beside `settingsFile` that names the output of the last run started with
// these settings ("<settings>.lastrun").
std::filesystem::path LastRunRecordFor(const std::filesystem::path& settingsFile);
// Records `output` as the last run's output file. False when it cannot be written, or when
// its name holds a line break (the record is one line); the record then stays as it was.
bool RecordLastRun(const std::filesystem::path& settingsFile, const std::filesystem::path& output);
// The output the record names, whatever became of the run; none without a record.
std::optional<std::filesystem::path> LastRunOutput(const std::filesystem::path& settingsFile);
// The folder of the recorded output while it is there (where the user saved last); empty
// otherwise.
std::filesystem::path LastRunFolder(const std::filesystem::path& settingsFile);
// The report page of the recorded run (ReportPagePathFor its output) when it is there.
std::optional<std::filesystem::path> LastRunReportPage(const std::filesystem::path& settingsFile);
// The output of the last run whose journal is still there; none otherwise.
std::optional<std::filesystem::path> InterruptedLastRun(const std::filesystem::path& settingsFile);
// Removes the record, so that no start offers that run again; its journal stays (the
// runner's --resume still continues it). False when a record is there and stays.
bool ForgetLastRun(const std::filesystem::path& settingsFile);

} // namespace lumio
