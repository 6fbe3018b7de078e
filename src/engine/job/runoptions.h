// What a run is asked to do beside what it selects: the window's 「重複を除く」 box and its
// 「詳細オプション」 dialog, the runner's flags for them. One value for the window and the
// runner alike; "[Config]" of the settings file keeps it (engine/job/savedselection.h).
#pragma once

#include "engine/model/harvestjob.h"

#include <filesystem>

namespace lumio {

struct RunOptions {
    // The first three in the order the window's dialog has always named them.
    bool newOnly = false;      // 新規のみ: Option3, --new-only / --all-places
    bool recordHistory = true; // 履歴を記録する: History, --no-history
    bool deepSearch = false;   // 並び順を変えて追加検索: Option4, --deep / --no-deep
    bool townSearch = false;   // 町域ごとに検索: Option5, --towns / --no-towns
    bool postalLocal = false;  // 郵便番号を内蔵データで引く: Option6, --postal-local / --no-postal-local
    bool contacts = false;     // 連絡先を取得 after a complete run: Option7, --with-contacts / --no-contacts
    bool uniqueRows = false;   // 重複を除く: Option2, --unique
    // The history chosen instead of the program's own (--history FILE); not saved.
    std::filesystem::path historyFile{};
    // The report page beside the output (--no-report-page turns it off); not saved.
    bool reportPage = true;

    bool operator==(const RunOptions&) const = default;
};

// Puts the options the job carries into it: Option2 … Option6 and the report page. The
// history file is the run's own decision (HistoryFileOf); the contact pass is not the job's.
void SetJobOptions(HarvestJob& job, const RunOptions& options);

// The options `job` carries (Option2 … Option6, the report page); the others as a RunOptions
// starts.
RunOptions JobOptions(const HarvestJob& job);

// The options of a run that continues `interrupted`: it searches and writes as that run did
// (Option2 … Option6, its pairs so far were harvested with them), and records its history,
// writes its report page and is followed by the contact pass as `now` says.
RunOptions ContinuedRunOptions(const HarvestJob& interrupted, RunOptions now);

// The place history a run reads and records in: none when the history is off, else the
// chosen file (made absolute), else `programHistory`.
std::filesystem::path HistoryFileOf(const RunOptions& options, const std::filesystem::path& programHistory);

} // namespace lumio
