// The run options as the window's tests write them into a settings file, expect them
// named under the buttons and compare them.
#pragma once

#include "app/window_shell.h"

#include <QMetaType>
#include <QString>

#include <string>

Q_DECLARE_METATYPE(lumio::RunOptions)

namespace lumio::test {

inline std::string Flag(bool on)
{
    return on ? "1" : "0";
}

// Settings whose [Config] holds the three options, nothing else of a selection.
inline std::string OptionSettings(const RunOptions& options)
{
    return "[Config]\r\nOption3=" + Flag(options.newOnly) + "\r\nHistory=" + Flag(options.recordHistory)
         + "\r\nOption4=" + Flag(options.deepSearch) + "\r\n";
}

// The line under the buttons that names `options`.
inline QString OptionsCaption(const RunOptions& options)
{
    QString caption = QStringLiteral("オプション: ");
    if (options.newOnly)
        caption += QStringLiteral("新規のみ・");
    caption += options.recordHistory ? QStringLiteral("履歴を記録") : QStringLiteral("履歴を記録しない");
    if (options.deepSearch)
        caption += QStringLiteral("・追加検索");
    return caption;
}

// The options as one line, for comparing and for a failure message.
inline QString OptionsText(const RunOptions& o)
{
    return QStringLiteral("new-only %1 history %2 deep %3").arg(o.newOnly).arg(o.recordHistory).arg(o.deepSearch);
}

} // namespace lumio::test
