#include "app/desktopopen.h"

#include <filesystem>
#include <system_error>

namespace lumio {

void OpenForUser(IWindowShell& shell, QWidget* owner, const QString& path, const char* what)
{
    std::error_code ec;
    QString problem;
    if (!std::filesystem::exists(std::filesystem::path(path.toStdString()), ec))
        problem = QStringLiteral("が見つかりませんでした。");
    else if (!shell.OpenWithDesktop(path))
        problem = QStringLiteral("を開くプログラムが見つかりませんでした。");
    if (!problem.isEmpty())
        shell.ShowMessage(owner, {QString::fromUtf8(what) + problem + QLatin1Char('\n') + path,
                                  QStringLiteral("エラー"), MsgButtons::Ok, MsgIcon::Information, false});
}

} // namespace lumio
