// A fresh main window per test, over its own program folder in a temporary directory.
#pragma once

#include "app/mainwindow.h"
#include "fixture_db.h"
#include "recording_shell.h"

#include <QAbstractItemView>
#include <QPoint>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QListWidgetItem;
class QTreeWidgetItem;

namespace lumio::test {

class WindowHarness {
public:
    // With the fixture database unless told otherwise.
    explicit WindowHarness(bool withDatabase = true);
    ~WindowHarness();

    std::filesystem::path ProgramDir() const;
    std::filesystem::path SettingsFile() const;
    void WriteSettings(const std::string& content) const;
    std::string ReadSettings() const;

    // Creates the window, lets `prepare` set it up, shows it and lets the after-show step
    // run. A window started before goes first.
    MainWindow& Start(const std::function<void(MainWindow&)>& prepare = {});
    MainWindow& Window() { return *window_; }

    QTemporaryDir dir;
    RecordingShell shell;

private:
    std::unique_ptr<MainWindow> window_;
};

// Where the item view draws the tick box of `index`.
QPoint CheckBoxCenter(QAbstractItemView* view, const QModelIndex& index);
// Somewhere on the text of `index`, clear of its tick box.
QPoint TextPoint(QAbstractItemView* view, const QModelIndex& index);

// Mouse clicks on the tick box of a tree node or an area entry.
void ClickNodeBox(MainWindow& window, int nodeIndex);
void ClickAreaBox(MainWindow& window, int row);

// Tick states as "1"/"0" strings, in node index or list order.
std::string NodeTicks(const MainWindow& window);
std::string AreaTicks(const MainWindow& window);

} // namespace lumio::test
