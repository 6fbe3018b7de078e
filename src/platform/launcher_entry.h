// Sends launcher-entry updates (signal "Update" of com.canonical.Unity.LauncherEntry)
// for the program's desktop file over one D-Bus connection.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

#include <cstdint>

namespace lumio {

inline constexpr char kLauncherEntryInterface[] = "com.canonical.Unity.LauncherEntry";
inline constexpr char kLauncherEntryPath[] = "/com/lumio/lumiomap/LauncherEntry";
inline constexpr char kLauncherAppUri[] = "application://lumiomap.desktop";

class LauncherEntry {
public:
    explicit LauncherEntry(QDBusConnection connection);

    // Emits Update(app URI, properties); true when the connection accepted it.
    bool SendUpdate(const QVariantMap& properties);
    bool SendProgressVisible(bool visible);
    bool SendProgress(std::int64_t completed, std::int64_t total);

private:
    QDBusConnection connection_;
};

} // namespace lumio
