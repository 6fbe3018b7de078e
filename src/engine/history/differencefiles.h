// The three difference files a completed run writes beside its output, in the output's
// own format (code page 932, CR LF, every field quoted, formula guard):
//   <name>_新規.csv    places the history had never seen: the 22 columns;
//   <name>_変更.csv    places whose values changed: the 22 columns of today, 「変更項目」,
//                      「前回の取得日」, 「変更内容」 (each changed column's value then and now);
//   <name>_未掲載.csv  places the previous complete run listed and this one did not:
//                      their last known 22 columns, 「最終確認日」.
#pragma once

#include "engine/history/placehistory.h"
#include "engine/model/besidenames.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lumio {

// The lines of each file (header included), as they are written.
std::string AddedFileText(const std::vector<PlaceRow>& added);
std::string ChangedFileText(const std::vector<ChangedPlace>& changed);
std::string NotListedFileText(const std::vector<NotListedPlace>& notListed);

// Writes the files of `differences` beside `output`, each replaced whole; without
// `withChanged` the changed file is removed instead. Only a file this program wrote for
// `output` (see fileownership.h; `historyFile` the run's history) is replaced or removed.
// Returns the files written, in the order above. Throws HistoryError naming the first file
// that could not be written, once the others are.
std::vector<std::filesystem::path> WriteDifferenceFiles(const std::filesystem::path& output,
                                                        const HistoryDifferences& differences, bool withChanged,
                                                        const std::filesystem::path& historyFile = {});

// Removes the difference files of `output` that an earlier run wrote for it (a run without
// a predecessor, so that no stale file stands beside the new output); any other file of
// such a name stays.
void RemoveDifferenceFiles(const std::filesystem::path& output, const std::filesystem::path& historyFile = {});

} // namespace lumio
