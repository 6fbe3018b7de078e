// Continuing an interrupted run: the question at start-up, the run's selection back in
// the controls, and the run started again where its journal ends.
#include "app/mainwindow.h"

#include "app/window_shell.h"
#include "engine/job/runoptions.h"
#include "engine/job/savedselection.h"
#include "engine/journal/lastrun.h"
#include "engine/journal/resumejob.h"
#include "engine/run/jobsources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace lumio {
namespace {

// Why the last run cannot be continued.
MessageBoxRequest ResumeProblemNotice(const std::string& problem)
{
    return {QString::fromStdString(problem), QStringLiteral("エラー"), MsgButtons::Ok, MsgIcon::Information, true};
}

} // namespace

void MainWindow::OfferToContinueLastRun(bool afterCancel)
{
    const std::optional<std::filesystem::path> output = InterruptedLastRun(SettingsPath());
    if (!output)
        return;
    const JournalSource source = JobFromJournal(*output);
    if (!source.found)
        return; // the journal went since the record was read
    // A run that cannot be continued is told once, with the reason; the next start does
    // not bring it up again.
    if (!source.job) {
        ForgetLastRun(SettingsPath());
        shell_.ShowMessage(this, ResumeProblemNotice(source.problem));
        return;
    }

    const ResumeSummary summary = SummarizeJournal(*source.journal);
    MessageBoxRequest question{QStringLiteral("前回の取得が途中で終了しています。\n%1（%2/%3 組み合わせ、%4 行）\n"
                                              "保存先: %5\n続きから再開しますか？")
                                   .arg(QString::fromStdString(output->filename().string()))
                                   .arg(summary.pairsDone)
                                   .arg(summary.pairsTotal)
                                   .arg(summary.rows)
                                   .arg(QString::fromStdString(output->parent_path().string())),
                               QStringLiteral("処理確認"), MsgButtons::YesNo, MsgIcon::Question, true};
    if (shell_.ShowMessage(this, question) != MsgAnswer::Yes) {
        // No at start means "not this run": the question stays away until the window
        // starts another. The journal stays for the runner's --resume. No right after a
        // cancel means "not now": the next start asks again.
        if (!afterCancel)
            ForgetLastRun(SettingsPath());
        return;
    }
    RestoreSelection(*source.job);
    ContinueRun(*source.journal);
}

void MainWindow::ContinueRun(const RunJournal& journal)
{
    // The file may have changed while the question was open.
    JournalSource source = JobFromJournal(journal);
    if (!source.job) {
        ForgetLastRun(SettingsPath());
        shell_.ShowMessage(this, ResumeProblemNotice(source.problem));
        return;
    }
    const std::optional<ServiceHosts> hosts = ConfiguredServiceHosts();
    if (!hosts)
        return;
    if (!MayRunWithOptions(ContinuedRunOptions(*source.job, CurrentRunOptions())))
        return;
    // The file keeps its rows: no save dialog, nothing deleted.
    outputPath = QString::fromStdString(source.job->outputPath.string());
    categoryIndexList = QString::fromStdString(source.job->categoryIndexList);
    source.job->historyFile = RunHistoryFile();
    source.job->townsFile = paths_.townsFile;
    if (!MayWriteRunFiles(*source.job))
        return;
    StartRun(std::move(*source.job), *hosts);
}

void MainWindow::RestoreSelection(const HarvestJob& job)
{
    payPayOnlyBox->setChecked(job.payPayOnly);
    // History stays as set now: a continued run records as a new one would. New-only, the
    // deeper search and the rest are the run's own: its pairs so far were harvested with them.
    ShowRunOptions(ContinuedRunOptions(job, CurrentRunOptions()));
    cmbSort->setCurrentIndex(SortOrderOf(job.sortIndex));
    cmbArea->setCurrentIndex(
        AreaComboIndex(job.area.prefectureIndex, static_cast<std::size_t>(std::max(cmbArea->count() - 1, 0))));
    LoadAreaItems();

    for (const AreaEntry& entry : job.area.ticked) {
        if (entry.position >= 0 && entry.position < AreaCount())
            SetAreaChecked(entry.position, true);
    }
    int areaToSelect = -1;
    bool everyArea = true;
    for (int row = 0; row < AreaCount(); ++row) {
        if (!IsAreaChecked(row))
            everyArea = false;
        else if (areaToSelect < 0)
            areaToSelect = row;
    }
    chkArea->setChecked(everyArea);
    if (AreaCount() > 0)
        lstArea->setCurrentRow(std::max(areaToSelect, 0));

    for (QTreeWidgetItem* node : nodes_)
        SetNodeChecked(node, false);
    chkItem->setChecked(false);
    // The run's list names small categories only; a middle one is ticked when all of its
    // small ones are, as a click on each of them would have left it.
    for (const QString& index :
         QString::fromStdString(job.categoryIndexList).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int k = index.toInt();
        if (k >= 0 && k < NodeCount() && NodeLevel(Node(k)) == 1) {
            SetNodeChecked(Node(k), true);
            CheckParents(Node(k), true);
        }
    }
    SyncItemCheckBox();
    QTreeWidgetItem* nodeToSelect = nullptr;
    for (QTreeWidgetItem* node : nodes_) {
        if (!GetNodeChecked(node))
            continue;
        if (!nodeToSelect)
            nodeToSelect = node;
        if (NodeLevel(node) == 1 && !GetNodeChecked(node->parent()))
            node->parent()->setExpanded(true);
    }
    if (NodeCount() > 0)
        TreeView->setCurrentItem(nodeToSelect ? nodeToSelect : Node(0));
}

} // namespace lumio
