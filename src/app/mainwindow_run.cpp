// Run control: the start button and the start of every run, and the cancel button (also
// the end of every run).
#include "app/mainwindow.h"

#include "app/contactpassrunner.h"
#include "app/messagerequests.h"
#include "app/savefilename.h"
#include "app/window_harvest_bridge.h"
#include "app/window_shell.h"
#include "common/outputlock.h"
#include "common/servicehosts.h"
#include "engine/job/arealist.h"
#include "engine/job/runoptions.h"
#include "engine/journal/lastrun.h"
#include "engine/run/enginesetup.h"
#include "engine/run/harvestworker.h"
#include "engine/run/jobsources.h"
#include "engine/run/runfileclash.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>

#include <system_error>
#include <unistd.h>

namespace lumio {
namespace {

// Clears the way for a new file at `path`: deletes what is there, but only once its lock
// shows that no other run (the runner, another window) is writing it. Empty when done,
// else the message for the user, with nothing touched.
QString RemoveExistingFile(const QString& path)
{
    const std::filesystem::path file = path.toStdString();
    const QString inUse =
        QStringLiteral("選択されたファイルが他のアプリケーションで使用中の為\n開くことができませんでした。");
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file, ec);
    if (!std::filesystem::exists(status))
        return {};
    // A folder of that name is not a file to overwrite.
    if (std::filesystem::is_directory(status))
        return inUse;
    // Held while the file goes, so that no run can start writing it in between.
    OutputLock lock;
    if (std::filesystem::is_regular_file(std::filesystem::status(file, ec))) {
        const LockOutcome outcome = lock.Acquire(file, false);
        if (outcome != LockOutcome::Locked)
            return QString::fromStdString(LockProblemMessage(outcome, lock.Error(), file));
    }
    if (!std::filesystem::remove(file, ec) || ec)
        return inUse;
    return {};
}

// The category tree as the engine's nodes: texts (UTF-8, as shown), level and parent.
std::vector<CategoryNode> TreeNodes(const MainWindow& window)
{
    std::vector<CategoryNode> nodes;
    nodes.reserve(static_cast<std::size_t>(window.NodeCount()));
    int middle = -1;
    for (int k = 0; k < window.NodeCount(); ++k) {
        const int level = MainWindow::NodeLevel(window.Node(k));
        if (level == 0)
            middle = k;
        nodes.push_back({window.Node(k)->text(0).toStdString(), level, level == 0 ? -1 : middle});
    }
    return nodes;
}

std::vector<bool> TreeTicks(const MainWindow& window)
{
    std::vector<bool> ticks;
    ticks.reserve(static_cast<std::size_t>(window.NodeCount()));
    for (int k = 0; k < window.NodeCount(); ++k)
        ticks.push_back(window.GetNodeChecked(window.Node(k)));
    return ticks;
}

} // namespace

void MainWindow::StartClicked()
{
    // A worker that has ended but not yet been let go is released here; one that still
    // runs keeps the window from starting another (or touching its output file).
    if (worker_ && workerEnded_)
        ReleaseWorker();
    if (worker_)
        return;

    bool anyArea = false;
    for (int row = 0; row < AreaCount() && !anyArea; ++row)
        anyArea = IsAreaChecked(row);
    if (!anyArea) {
        shell_.ShowMessage(this, Notice("取得する地域を１つ以上選択してください。", "エラー"));
        return;
    }

    categoryIndexList = QString::fromStdString(BuildCategoryIndexList(TreeNodes(*this), TreeTicks(*this)));
    if (categoryIndexList.isEmpty()) {
        shell_.ShowMessage(this, Notice("取得する業種を１つ以上選択してください。", "エラー"));
        return;
    }

    // Checked before the file is asked for and an existing one deleted: without every
    // host no run can start.
    const std::optional<ServiceHosts> hosts = ConfiguredServiceHosts();
    if (!hosts)
        return;
    // Likewise: options that cannot run here are refused as the runner refuses them.
    if (!MayRunWithOptions(CurrentRunOptions()))
        return;

    outputPath = DefaultSaveFileName(cmbArea->currentIndex(), cmbArea->currentText());
    const std::optional<QString> chosen = shell_.AskSaveFileName(
        this, {QStringLiteral("取得情報の保存先を指定してください"), QStringLiteral("CSVファイル (*.csv)"), outputPath,
               QString::fromStdString(LastRunFolder(SettingsPath()).string())});
    if (!chosen)
        return;
    outputPath = WithCsvExtension(*chosen);

    // Before the chosen file is deleted: the run's files must not clash, and the files
    // beside it that the run would replace must be its own.
    HarvestJob job = BuildJob();
    if (!MayWriteRunFiles(job))
        return;
    const QString problem = RemoveExistingFile(outputPath);
    if (!problem.isEmpty()) {
        shell_.ShowMessage(this, {problem, QStringLiteral("エラー"), MsgButtons::Ok, MsgIcon::Information, true});
        return;
    }

    StartRun(std::move(job), *hosts);
}

bool MainWindow::MayWriteRunFiles(const HarvestJob& job)
{
    const std::string refusal = RunStartRefusal(job, SettingsPath(), runOptions_.contacts);
    if (refusal.empty())
        return true;
    shell_.ShowMessage(
        this, {QString::fromStdString(refusal), QStringLiteral("エラー"), MsgButtons::Ok, MsgIcon::Information, true});
    return false;
}

std::optional<ServiceHosts> MainWindow::ConfiguredServiceHosts()
{
    const ServiceHosts hosts = LoadServiceHosts(SettingsPath());
    const std::string missingKey = MissingServiceKey(hosts);
    if (missingKey.empty())
        return hosts;
    shell_.ShowMessage(this,
                       {QStringLiteral("設定ファイル %1 の [Service] に %2 が設定されていません。\n"
                                       "管理者に確認してください。")
                            .arg(QString::fromStdString(SettingsPath().string()), QString::fromStdString(missingKey)),
                        QStringLiteral("設定エラー"), MsgButtons::Ok, MsgIcon::Information, true});
    return std::nullopt;
}

void MainWindow::StartRun(HarvestJob job, const ServiceHosts& hosts)
{
    // The next start offers to continue this run should it not end complete. Without the
    // record the run itself is no worse off.
    RecordLastRun(SettingsPath(), job.outputPath);

    endRequest = RunEndRequest::None;
    if (!cursorOverridden_) {
        QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        cursorOverridden_ = true;
    }

    SetInputControlsEnabled(false);

    prgBar->setValue(0);
    SetStatusColour(false);
    SetStatusText(QStringLiteral("ページ情報を取得中です。しばらくお待ちください。"));
    repaint();

    EngineDeps deps = RunEngineDeps(hosts, ScratchFile(paths_, getpid()), engineDepsFactory_);

    if (!bridge_)
        bridge_ = std::make_unique<WindowHarvestBridge>(*this);
    bridge_->Rearm();
    workerEnded_ = false;
    runEnd_ = RunEndMessage{};
    pace_.resumedPairs = 0;
    pace_.begun = 0;
    pace_.counting = false;
    found = RunResult::NothingFound;
    runActive = true;
    // The area lines come from the database this thread owns, before the worker starts.
    PutAreaLines(job, [this]() -> RefDatabase& { return Database(); });
    worker_ = std::make_unique<HarvestWorker>(std::move(job), *bridge_, std::move(deps));
    worker_->Start();
}

HarvestJob MainWindow::BuildJob() const
{
    HarvestJob job;
    job.outputPath = std::filesystem::path(outputPath.toStdString());
    SetJobCategories(job, TreeNodes(*this), TreeTicks(*this));
    job.payPayOnly = payPayOnlyBox->isChecked();
    SetJobOptions(job, CurrentRunOptions());
    job.townsFile = paths_.townsFile;
    job.historyFile = RunHistoryFile();
    job.sortIndex = cmbSort->currentIndex();
    job.area.prefectureIndex = cmbArea->currentIndex();
    job.area.prefectureName = cmbArea->currentText().toStdString();
    for (int row = 0; row < AreaCount(); ++row) {
        if (IsAreaChecked(row))
            job.area.ticked.push_back({row, lstArea->item(row)->text().toStdString()});
    }
    return job;
}

void MainWindow::btnCancelClick()
{
    // The contact pass after a run.
    if (contactPass_->Running()) {
        contactPass_->Cancel();
        return;
    }
    if (endRequest == RunEndRequest::None && runActive) {
        const MsgAnswer answer =
            shell_.ShowMessage(this, Question("取得処理を中断します。\nよろしいですか？", "中断確認"));
        // The run may have ended while the question was open; its end has been reported.
        if (answer != MsgAnswer::Yes || !runActive || endRequest != RunEndRequest::None)
            return;
        endRequest = RunEndRequest::Stop;
        if (worker_)
            worker_->Terminate();
        return;
    }
    if (endRequest == RunEndRequest::None) {
        FinishRun();
        return;
    }
    if (endRequest == RunEndRequest::Close && runActive) {
        if (worker_)
            worker_->Terminate();
        endRequest = RunEndRequest::CloseStopSent;
        return;
    }
    // A stop already asked for ends with the worker's own end notification: restoring the
    // window now would let a new run start beside the old worker.
    if (runActive)
        return;
    FinishRun();
}

void MainWindow::ReleaseWorker()
{
    // Once the window's end-of-run handling has returned, the worker needs nothing more
    // from this thread, so joining it cannot wait on ourselves.
    if (!worker_ || !workerEnded_ || inNotifyDone_)
        return;
    worker_->Join();
    worker_.reset();
}

void MainWindow::AbandonWorker()
{
    if (!worker_)
        return;
    bridge_->Detach();
    worker_->Terminate();
    // The worker may be waiting for a step of this thread: let it go until it is done.
    while (!bridge_->WorkerFinished()) {
        bridge_->DeliverPending();
        QThread::msleep(2);
    }
    worker_.reset();
}

} // namespace lumio
