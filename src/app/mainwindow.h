// The main window: area selection on the left, the category tree on the right, the run
// buttons, status line and progress bar below. Handlers live in mainwindow_<concern>.cpp:
// layout (controls), lifecycle (start-up and closing), tree (category tree), area (area
// list), settings (the settings file), run (start and cancel), runend (the report at the
// end of a run), runsteps (the worker's steps on the window thread), resume (continuing a
// run), clear (the clear button), options (the run options).
#pragma once

#include "app/runstate.h"
#include "app/window_shell.h"
#include "common/apppaths.h"
#include "common/servicehosts.h"
#include "engine/model/harvestjob.h"
#include "engine/run/enginedeps.h"
#include "engine/run/enginesetup.h"
#include "engine/run/harvestfrontend.h"

#include <QEvent>
#include <QString>
#include <QWidget>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumio {

class ContactPassRunner;
class IWindowShell;
class RefDatabase;
class HarvestWorker;
class WindowHarvestBridge;
struct RunJournal;

// Posted by FormShow so that the database check runs once the window is on screen.
inline constexpr QEvent::Type WM_AFTERSHOW = static_cast<QEvent::Type>(QEvent::User + 124);

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // `programDir` is the folder the program's own files are relative to (the
    // executable's folder in production); AppPathsFor decides where the user's are.
    MainWindow(IWindowShell& shell, std::filesystem::path programDir, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Controls; object names equal these names.
    QCheckBox* chkArea = nullptr;
    QComboBox* cmbArea = nullptr;
    QListWidget* lstArea = nullptr;
    QLabel* lblSort = nullptr;
    QComboBox* cmbSort = nullptr;
    QCheckBox* payPayOnlyBox = nullptr;
    // One row per place (「重複を除く」).
    QCheckBox* uniqueRowsBox = nullptr;
    QToolButton* btnOptions = nullptr;
    QToolButton* btnLastReportPage = nullptr;
    QLabel* lblOptions = nullptr;
    QLabel* lblPairs = nullptr;
    QPushButton* btnAction = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnCancel = nullptr;
    QCheckBox* chkItem = nullptr;
    QToolButton* collapseAllButton = nullptr;
    QToolButton* expandAllButton = nullptr;
    QTreeWidget* TreeView = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* prgBar = nullptr;

    // Run fields. `worker_` is kept from the start of a run until the worker has
    // returned from its end notification, so a new run never overlaps an old worker.
    // `runActive` is set by the start button and cleared, together with `found` taken
    // from the run's outcome, by the end notification (the worker's own atomics are
    // not read by the window).
    std::unique_ptr<HarvestWorker> worker_;
    std::atomic<RunResult> found{RunResult::NothingFound};
    std::atomic<bool> runActive{false};
    bool taskbarAvailable = false;
    QString outputPath;
    QString categoryIndexList;
    // What the user asked of the current run (a stop, a close); None: it ends with `found`.
    RunEndRequest endRequest = RunEndRequest::None;
    // SetUpWindow found the reference database file.
    bool referenceDataFound = false;

    // Start-up and closing.
    void SetUpWindow();
    void WMAfterShow();
    // Whether the window may close now (see closeEvent).
    bool MayClose();
    // Ends the application without asking the window again (database missing, or a
    // close confirmed during a run once the worker has stopped).
    void EndApplication();

    // Category tree. Node index = position in display order, each middle category
    // followed by its small categories.
    void LoadCategoryTree();
    int NodeCount() const { return static_cast<int>(nodes_.size()); }
    QTreeWidgetItem* Node(int index) const { return nodes_.at(static_cast<std::size_t>(index)); }
    static int NodeLevel(const QTreeWidgetItem* node);
    bool GetNodeChecked(const QTreeWidgetItem* node) const;
    // Sets one node without any propagation.
    void SetNodeChecked(QTreeWidgetItem* node, bool ticked);
    void CheckParents(QTreeWidgetItem* node, bool ticked);
    void CheckNodeAndChildren(QTreeWidgetItem* node, bool ticked);
    void SyncItemCheckBox();
    void chkItemClick();
    // Shared by expandAllButton (Tag 1: expand all) and collapseAllButton (Tag 2: collapse all).
    void ExpandOrCollapseAll(QToolButton* sender);

    // Area list.
    void LoadAreaItems();
    void cmbAreaClick();
    void chkAreaClick();
    void lstAreaClickCheck();
    int AreaCount() const;
    bool IsAreaChecked(int row) const;
    void SetAreaChecked(int row, bool ticked);

    // Settings file.
    std::filesystem::path SettingsPath() const;
    void LoadSettings();
    void SaveSettings();

    // Run control.
    void StartClicked();
    void btnCancelClick();
    void btnClearClick();
    void btnOptionsClick();
    void btnLastReportPageClick();
    void UpdateLastReportPageButton();
    // lblPairs: the pairs ticked and their least time (no request).
    void UpdatePairEstimate();
    // Tells how the run ended (the user's request, else its result) and gives the window
    // back; a close asked for ends the application instead.
    void FinishRun();
    // The end of a run (or contact pass) during which the user confirmed closing: the
    // settings are saved and the application ends.
    void CloseAfterRun();

    // At start-up, when the last run this window started left its journal, asks whether
    // to continue it; Yes restores its selection and starts it, appending to its file.
    // No, or a run that cannot go on (told once), forgets it; right after a cancel, No
    // means "not now" (the next start asks again).
    void OfferToContinueLastRun(bool afterCancel = false);
    // The selection of `job` into the controls, as LoadSettings restores a saved one.
    void RestoreSelection(const HarvestJob& job);
    // The job of a run started now, to outputPath.
    HarvestJob BuildJob() const;
    // The services every run uses; production downloads, real waits and the local clock
    // unless replaced (tests record the waits instead).
    void SetEngineDepsFactory(EngineDepsFactory factory) { engineDepsFactory_ = std::move(factory); }

    // The worker's steps, run on the window thread while the worker waits.
    void InitProgress(int maximum);
    void StepProgress();
    void ShowStatus(const QString& caption);
    void ResumeProgress(int position);
    void ShowPause(const QString& caption, long secondsLeft);
    void ShowWarning(const QString& caption);
    void NotifyDone(const RunOutcome& outcome);
    // Joins and releases a worker that has returned from its end notification.
    void ReleaseWorker();

    // Status line: right-aligned, its right edge kept at x = 584.
    void SetStatusText(const QString& text);
    // The status line's text colour: the window text's, or red for a warning.
    void SetStatusColour(bool warning);
    // Enables or disables the run-related controls in the window's fixed order.
    void SetInputControlsEnabled(bool enabled);
    // The contact pass after a complete run, or continued at start-up.
    ContactPassRunner& ContactPass() { return *contactPass_; }

    // The reference database, opened at its first use like a connection opened by its
    // first query. Throws RefDbError when it cannot be opened.
    RefDatabase& Database();
    IWindowShell& Shell() { return shell_; }
    const std::filesystem::path& ProgramDir() const { return programDir_; }

    // Runs a handler; an error it raises is shown in the application's error box and the
    // handler stops there. Returns false when an error was shown.
    bool RunHandler(const std::function<void()>& handler);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void CreateControls();
    void PlaceControls();
    void SetTabOrder();
    void ConnectHandlers();
    // The user toggled a tick box: the control has already changed that one node.
    void TreeViewNodeToggled(QTreeWidgetItem* node);
    void AreaItemToggled(QListWidgetItem* item);
    // Appends an unticked area entry.
    void AppendAreaItem(const QString& name);
    // The [Service] hosts; none, after the 設定エラー message, when one is missing.
    std::optional<ServiceHosts> ConfiguredServiceHosts();
    // Puts the window in the run state and starts the worker on `job`, whose output is
    // outputPath. Every run the window starts is recorded as the last run.
    void StartRun(HarvestJob job, const ServiceHosts& hosts);
    // The files `job` writes neither clash nor stand in a file of the user's (the message
    // said when they do, and nothing touched).
    bool MayWriteRunFiles(const HarvestJob& job);
    // The interrupted run of `journal`, continued where it ended.
    void ContinueRun(const RunJournal& journal);
    // Keeps `options` for the next runs and names them under the buttons.
    void SetRunOptions(const RunOptions& options);
    // The options of a run started now: 「重複を除く」 and the dialog's.
    RunOptions CurrentRunOptions() const;
    // Shows `options`: ticks 「重複を除く」 and keeps the dialog's (SetRunOptions).
    void ShowRunOptions(const RunOptions& options);
    // Whether a run with `options` can start (RunOptionsProblem); when not, says why and
    // false, before any file is asked for or touched.
    bool MayRunWithOptions(const RunOptions& options);
    // The place history of a run started now; none while history is off.
    std::filesystem::path RunHistoryFile() const;
    // Stops a worker still running when the window goes away, without any message.
    void AbandonWorker();

    IWindowShell& shell_;
    std::filesystem::path programDir_;
    AppPaths paths_;
    // The dialog's options; 「重複を除く」 is its tick box's (CurrentRunOptions).
    RunOptions runOptions_;
    // Why the town data cannot be read, found at start; empty when it can. The dialog and the
    // line under the buttons say it.
    QString townDataProblem_;
    std::unique_ptr<RefDatabase> database_;
    std::vector<QTreeWidgetItem*> nodes_;
    // Non-zero while the program itself changes tick boxes, so that only the user's own
    // toggles count as clicks.
    int programTicking_ = 0;
    bool afterShowPosted_ = false;
    bool ending_ = false;

    EngineDepsFactory engineDepsFactory_;
    std::unique_ptr<WindowHarvestBridge> bridge_;
    // The current worker has reached its end notification ...
    bool workerEnded_ = false;
    // ... and the window is still handling it (the worker waits for it meanwhile).
    bool inNotifyDone_ = false;
    RunEndMessage runEnd_;
    RunPace pace_;
    bool cursorOverridden_ = false;
    std::unique_ptr<ContactPassRunner> contactPass_;
};

// The one main window of the process.
extern MainWindow* FrmMain;

} // namespace lumio
