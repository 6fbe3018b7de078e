#include "platform/taskbar.h"

#include "platform/launcher_entry.h"

namespace lumio {
namespace {

// Set once the session bus has answered; the connection itself is Qt's shared one.
bool g_taskbarReady = false;

LauncherEntry SessionLauncherEntry()
{
    return LauncherEntry(QDBusConnection::sessionBus());
}

} // namespace

int TaskbarProgressFlag(TTaskBarProgressState state)
{
    switch (state) {
    case tbpsNone:
        return 0;
    case tbpsIndeterminate:
        return 1;
    case tbpsNormal:
        return 2;
    case tbpsError:
        return 4;
    case tbpsPaused:
        return 8;
    }
    return 0;
}

bool InitializeTaskbarAPI()
{
    if (g_taskbarReady)
        return true;
    // Connecting includes the bus's Hello exchange, so a connected bus has answered.
    g_taskbarReady = QDBusConnection::sessionBus().isConnected();
    return g_taskbarReady;
}

bool SetTaskbarProgressState(TTaskBarProgressState state)
{
    if (!g_taskbarReady)
        return false;
    return SessionLauncherEntry().SendProgressVisible(TaskbarProgressFlag(state) != 0);
}

bool SetTaskbarProgressValue(std::int64_t completed, std::int64_t total)
{
    if (!g_taskbarReady)
        return false;
    return SessionLauncherEntry().SendProgress(completed, total);
}

} // namespace lumio
