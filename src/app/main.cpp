// lumiomap: one copy per user, one main window.
#include "app/application.h"
#include "app/mainwindow.h"
#include "app/qt_window_shell.h"
#include "common/exepath.h"
#include "platform/single_instance.h"

int main(int argc, char** argv)
{
    const lumio::SingleInstanceLock lock(lumio::SingleInstanceLockPath("LumioMap_Search"));
    if (!lock.IsHeld())
        return 1; // another copy runs: leave silently
    lumio::LumioApplication app(argc, argv);
    lumio::QtWindowShell shell;
    lumio::MainWindow window(shell, lumio::ExecutableDir());
    lumio::FrmMain = &window;
    window.move(0, 0);
    window.show();
    const int result = lumio::LumioApplication::exec();
    lumio::FrmMain = nullptr;
    return result;
}
