// The end of a run: the message for how it ended, with the run's account in the box's
// details, then the window given back.
#include "app/mainwindow.h"

#include "app/contactpassrunner.h"
#include "app/desktopopen.h"
#include "app/messagerequests.h"
#include "app/window_shell.h"
#include "platform/taskbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <system_error>

namespace lumio {
namespace {

// `request` with the run's account as its details, and buttons that open what the run
// left, one click away while its end is told: its report page and the folder of its file.
MessageBoxRequest WithDetails(MessageBoxRequest request, const QString& details, const QString& reportPage,
                              const QString& output, IWindowShell& shell, QWidget* owner)
{
    request.detailedText = details;
    if (!reportPage.isEmpty())
        request.actions.push_back({QStringLiteral("レポートを開く"),
                                   [&shell, owner, reportPage] { OpenForUser(shell, owner, reportPage, "レポート"); }});
    const std::filesystem::path folder = std::filesystem::path(output.toStdString()).parent_path();
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_directory(folder, ec))
        request.actions.push_back(
            {QStringLiteral("フォルダーを開く"), [&shell, owner, path = QString::fromStdString(folder.string())] {
                 OpenForUser(shell, owner, path, "フォルダー");
             }});
    return request;
}

} // namespace

void MainWindow::CloseAfterRun()
{
    if (cursorOverridden_) {
        QApplication::restoreOverrideCursor();
        cursorOverridden_ = false;
    }
    btnCancel->setEnabled(false);
    // The user has confirmed closing: an unwritable settings file is reported and the
    // application ends all the same.
    RunHandler([this] { SaveSettings(); });
    EndApplication();
}

void MainWindow::FinishRun()
{
    if (endRequest == RunEndRequest::Close || endRequest == RunEndRequest::CloseStopSent) {
        CloseAfterRun();
        return;
    }
    if (cursorOverridden_) {
        QApplication::restoreOverrideCursor();
        cursorOverridden_ = false;
    }

    // The run is over: its last status (「… 取得中」) no longer holds; the bar shows the
    // pairs it ended.
    SetStatusColour(false);
    SetStatusText(QString());

    const RunResult result = found.load();
    bool continueNow = false;
    if (!runEnd_.failure.isEmpty()) {
        // The job failed outright: that is the outcome to tell, whatever else.
        shell_.ShowMessage(
            this, WithDetails({runEnd_.failure, QStringLiteral("エラー"), MsgButtons::Ok, MsgIcon::Information, true},
                              runEnd_.account, runEnd_.reportPage, outputPath, shell_, this));
    } else if (endRequest == RunEndRequest::Stop) {
        // The user stopped the run: say what became of it and how to go on.
        MessageBoxRequest notice = Notice("取得を中断しました。ここまでの行は保存されています。", "中断");
        notice.text += runEnd_.resumable ? QStringLiteral("\n続きは次回の起動時に再開できます。")
                                         : QStringLiteral("\nこの取得は再開できません。");
        shell_.ShowMessage(this, WithDetails(notice, runEnd_.account, runEnd_.reportPage, outputPath, shell_, this));
        // Asked at once, as the next start would: No leaves it to that start.
        if (runEnd_.resumable)
            continueNow = true;
    } else if (result == RunResult::RowsWritten) {
        shell_.PlayQuestionSound();
        shell_.FlashUntilActive(this);
        MessageBoxRequest question =
            WithDetails(Question("情報の取得が完了しました。\n保存したファイルを開きますか？", "処理確認"),
                        runEnd_.account, runEnd_.reportPage, outputPath, shell_, this);
        question.defaultNo = true;
        if (shell_.ShowMessage(this, question) == MsgAnswer::Yes) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(std::filesystem::path(outputPath.toStdString()), ec))
                shell_.ShowMessage(this, Notice("該当するファイルが見つかりませんでした。", "エラー", false));
            else if (!shell_.OpenWithDesktop(outputPath))
                shell_.ShowMessage(this,
                                   Notice("保存したファイルを開くプログラムが見つかりませんでした。", "エラー", false));
        }
    } else if (result == RunResult::NothingFound) {
        shell_.ShowMessage(this, WithDetails(Notice("該当する情報は見つかりませんでした。", "検索終了"),
                                             runEnd_.account, runEnd_.reportPage, outputPath, shell_, this));
    } else if (result == RunResult::ServiceUnreachable) {
        MessageBoxRequest notice = Notice(
            "サイトへのアクセスができませんでした。\r\nしばらく時間を置いてから再度実行してください。", "エラー");
        if (runEnd_.outageStopped)
            notice.text += QStringLiteral("\r\n続きは次回の起動時に再開できます。");
        shell_.ShowMessage(this, WithDetails(notice, runEnd_.account, runEnd_.reportPage, outputPath, shell_, this));
    }

    if (taskbarAvailable)
        SetTaskbarProgressState(tbpsNone);
    SetStatusText(QString());
    prgBar->setValue(0);
    prgBar->setTextVisible(false);
    prgBar->setToolTip(QString());
    SetInputControlsEnabled(true);
    UpdateLastReportPageButton();

    if (continueNow) {
        // Once the worker is let go: a run continued now must not start beside it. Until
        // the question is up, no other run can start either.
        btnAction->setEnabled(false);
        QTimer::singleShot(0, this, [this] {
            btnAction->setEnabled(true);
            RunHandler([this] {
                ReleaseWorker();
                if (!worker_)
                    OfferToContinueLastRun(true);
            });
        });
        return;
    }

    // A run that walked every pair and wrote rows is followed by the contact pass over its
    // file, once its own end has been told.
    if (endRequest == RunEndRequest::None && result == RunResult::RowsWritten && runEnd_.failure.isEmpty()
        && runEnd_.complete && runOptions_.contacts)
        contactPass_->Start(std::filesystem::path(outputPath.toStdString()), RunHistoryFile());
}

} // namespace lumio
