// Start-up (creation, the database check after the window is shown) and closing.
#include "app/mainwindow.h"

#include "app/contactpassrunner.h"
#include "app/window_harvest_bridge.h"
#include "app/window_shell.h"
#include "engine/run/harvestworker.h"
#include "engine/towns/towndata.h"
#include "platform/taskbar.h"
#include "refdb/refdb.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>

#include <exception>
#include <system_error>

namespace lumio {

MainWindow* FrmMain = nullptr;

MainWindow::MainWindow(IWindowShell& shell, std::filesystem::path programDir, QWidget* parent)
    : QWidget(parent), shell_(shell), programDir_(std::move(programDir)), paths_(AppPathsFor(programDir_))
{
    setObjectName(QStringLiteral("FrmMain"));
    townDataProblem_ = QString::fromStdString(TownDataProblem(paths_.townsFile));
    CreateControls();
    contactPass_ = std::make_unique<ContactPassRunner>(*this);
    ConnectHandlers();
    SetUpWindow();
}

MainWindow::~MainWindow()
{
    AbandonWorker();
    // Stops the pass and waits for it before the controls it shows its progress in go.
    contactPass_.reset();
}

void MainWindow::SetUpWindow()
{
    taskbarAvailable = InitializeTaskbarAPI();
    std::error_code ec;
    referenceDataFound = std::filesystem::is_regular_file(paths_.databaseFile, ec);
    if (!referenceDataFound)
        return; // WMAfterShow reports it
    // An error opening the database or reading the categories is shown, and start-up
    // goes on: the settings are still restored after the window is shown.
    RunHandler([this] { LoadCategoryTree(); });
}

RefDatabase& MainWindow::Database()
{
    if (!database_)
        database_ = RefDatabase::Open(paths_.databaseFile);
    return *database_;
}

bool MainWindow::RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        shell_.ShowError(this, QString::fromUtf8(e.what()));
    } catch (...) {
        shell_.ShowError(this, QString());
    }
    return false;
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow: the database check waits until the window is on screen.
    if (!afterShowPosted_) {
        afterShowPosted_ = true;
        QCoreApplication::postEvent(this, new QEvent(WM_AFTERSHOW));
    }
}

void MainWindow::customEvent(QEvent* event)
{
    if (event->type() == WM_AFTERSHOW) {
        WMAfterShow();
        return;
    }
    QWidget::customEvent(event);
}

void MainWindow::WMAfterShow()
{
    if (referenceDataFound) {
        RunHandler([this] { LoadSettings(); });
        UpdateLastReportPageButton();
        UpdatePairEstimate();
        RunHandler([this] { OfferToContinueLastRun(); });
        // A run continued just now comes first; the pass is offered again at the next start.
        if (!worker_)
            RunHandler([this] { contactPass_->OfferToContinue(RunHistoryFile()); });
        return;
    }
    shell_.ShowMessage(this, {QStringLiteral("DBファイルの設定が正しくありません。\n管理者に確認してください。"),
                              QStringLiteral("設定エラー"), MsgButtons::Ok, MsgIcon::Information, true});
    EndApplication();
}

void MainWindow::EndApplication()
{
    ending_ = true;
    shell_.EndApplication();
}

bool MainWindow::MayClose()
{
    if (ending_)
        return true;
    if (contactPass_->Running())
        return contactPass_->AskToClose() && RunHandler([this] { SaveSettings(); });
    if (!btnCancel->isEnabled()) {
        // A settings file that cannot be written keeps the window open.
        return RunHandler([this] { SaveSettings(); });
    }
    const MsgAnswer answer =
        shell_.ShowMessage(this, {QStringLiteral("取得処理の実行中ですが終了しますか？"), QStringLiteral("終了確認"),
                                  MsgButtons::YesNo, MsgIcon::Question, true});
    if (answer != MsgAnswer::Yes)
        return false;
    if (!btnCancel->isEnabled()) {
        // The run ended while the question was open: close as from an idle window.
        return RunHandler([this] { SaveSettings(); });
    }
    endRequest = endRequest == RunEndRequest::Close ? RunEndRequest::CloseStopSent : RunEndRequest::Close;
    btnCancel->click();
    return false; // the run's end closes the application
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (MayClose())
        event->accept();
    else
        event->ignore();
}

} // namespace lumio
