// Whole runs through the window: a fresh window whose [Service] hosts point at a fake
// service on 127.0.0.1, with the waits of the run recorded instead of slept and a gate
// that can hold the worker at a chosen wait while the test works the window.
#pragma once

#include "run_constants.h"
#include "window_harness.h"

#include "fakeservice.h"
#include "fixture.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumio::test {

// The waits a run asks for; the worker can be held at the n-th one (counted from 0).
// Moving the hold, or releasing it, lets a held worker go on.
class WaitGate {
public:
    void HoldAtWait(int index);
    void Release();
    // The worker is held now.
    bool Holding();
    std::vector<int> Waits();
    // Called by the worker in place of sleeping.
    void Wait(int milliseconds);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> waits_;
    int holdAt_ = -1;
    bool holding_ = false;
};

class RunHarness {
public:
    RunHarness();
    ~RunHarness();

    // Replies for a run in which every search finds two places.
    void ServePlaces();
    // Replies for a run in which no search finds anything.
    void ServeNothing();

    // [Service] with the given origin for every host (a key left out when it is named in
    // `missingKey`) and `outageMinutes` when set, and [Config] with nothing ticked; then
    // the window. Again for a fresh window over the same folder.
    MainWindow& Start(const std::string& origin, const std::string& missingKey = {});
    MainWindow& Start() { return Start(service.Origin()); }

    // Ticks area rows and tree nodes by clicking their boxes.
    void Tick(std::initializer_list<int> areaRows, std::initializer_list<int> nodes);
    // The save dialog answers `name` inside the test folder; returns the full path.
    QString AnswerSaveAs(const QString& name);
    // Clicks the start button and waits until the worker is held or the run is over.
    void ClickStart();
    // Waits until the run is over and its worker released.
    bool WaitForRunEnd();
    // The usual start of a run test: two places a search, a fresh window with 北海道 and
    // ラーメン ticked, the save dialog answering `name`, the worker held before the first
    // place's page. Returns the path the dialog answered.
    QString StartHeldAtFirstPlace(const QString& name);

    // "1"/"0" per control, in the order the window enables them: btnAction, btnCancel,
    // btnClear, lblSort, cmbArea, cmbSort, chkArea, chkItem, payPayOnlyBox, uniqueRowsBox, lstArea,
    // TreeView, collapseAllButton, expandAllButton.
    std::string EnabledStates();
    // Texts of the message boxes shown so far.
    QStringList MessageTexts() const;

    std::optional<int> outageMinutes;
    // The pauses of an outage end at once, adding up here, instead of lasting.
    bool instantPauses = false;
    // Off: every listing's place page is fetched, as in a run that never meets a place twice.
    bool reuseFetched = true;
    std::atomic<long> pausedMs{0};

    FakeService service;
    WaitGate gate;
    WindowHarness window;
};

} // namespace lumio::test
