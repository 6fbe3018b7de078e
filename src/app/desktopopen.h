// Opening a file or folder for the user with the desktop's program, through the window
// shell, and saying so when it cannot be done.
#pragma once

#include "app/window_shell.h"

namespace lumio {

// Opens `path`; when it is not there or nothing opens it, a notice naming `what` (UTF-8,
// 「レポート」, 「フォルダー」) and the path.
void OpenForUser(IWindowShell& shell, QWidget* owner, const QString& path, const char* what);

} // namespace lumio
