// Progress on the program's dock or taskbar button. On Linux desktops this is the
// launcher-entry protocol of the session D-Bus (KDE Plasma, the GNOME/Ubuntu docks),
// matched to the program through its desktop file "lumiomap.desktop". Without a
// session bus every call does nothing and returns false; the program works the same.
// Window thread only.
#pragma once

#include <cstdint>

namespace lumio {

enum TTaskBarProgressState : int {
    tbpsNone = 0,
    tbpsIndeterminate = 1,
    tbpsNormal = 2,
    tbpsError = 3,
    tbpsPaused = 4,
};

// The taskbar flag a state is passed as: 0, 1, 2, 4, 8; any other value as 0.
int TaskbarProgressFlag(TTaskBarProgressState state);

// True when the session bus answered; a second call after success returns true at once.
bool InitializeTaskbarAPI();
// tbpsNone hides the progress; every other state shows it. True when the update was sent.
bool SetTaskbarProgressState(TTaskBarProgressState state);
// Shows completed/total. True when the update was sent.
bool SetTaskbarProgressValue(std::int64_t completed, std::int64_t total);

} // namespace lumio
