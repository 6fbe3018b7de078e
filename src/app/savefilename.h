// The output file's name: the name offered in the save dialog and the ".csv" rule.
#pragma once

#include <QString>

namespace lumio {

inline constexpr char kDefaultSaveName[] = "Lumioマップ一覧.csv";

// "Lumioマップ一覧.csv", preceded by the prefecture's name and "_" when the area combo
// shows a prefecture (index above 0).
QString DefaultSaveFileName(int areaIndex, const QString& areaText);

// Appends ".csv" unless the file name's extension (from its last ".") is ".csv" in any
// letter case: "a" and "a.txt" get it, "a.Csv" stays.
QString WithCsvExtension(const QString& path);

} // namespace lumio
