#include "app/qt_window_shell.h"

#include "app/detailsbox.h"
#include "app/optionsdialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace lumio {

void ShowStandardErrorBox(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"), text, QMessageBox::Ok, owner);
    box.exec();
}

MsgAnswer QtWindowShell::ShowMessage(QWidget* owner, const MessageBoxRequest& request)
{
    // The end of a run: its account in a pane that shows every line, and its actions.
    if (!request.detailedText.isEmpty() || !request.actions.empty()) {
        DetailsBox box(request, owner);
        box.exec();
        return box.Answer();
    }
    const bool yesNo = request.buttons == MsgButtons::YesNo;
    const QMessageBox::Icon icon = request.icon == MsgIcon::Question ? QMessageBox::Question
                                 : request.icon == MsgIcon::Warning  ? QMessageBox::Warning
                                                                     : QMessageBox::Information;
    QMessageBox box(icon, request.caption, request.text, yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    owner);
    if (yesNo)
        box.setDefaultButton(request.defaultNo ? QMessageBox::No : QMessageBox::Yes);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, request.topmost);
    const int answer = box.exec();
    if (!yesNo)
        return MsgAnswer::Ok;
    return answer == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

void QtWindowShell::ShowError(QWidget* owner, const QString& text)
{
    ShowStandardErrorBox(owner, text);
}

std::optional<QString> QtWindowShell::AskSaveFileName(QWidget* owner, const SaveDialogRequest& request)
{
    // Qt's own dialog, so that it speaks the language of the loaded translation.
    QFileDialog dialog(owner, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(request.filter);
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    dialog.selectFile(request.fileName);
    dialog.setSizeGripEnabled(true);
    // Overwrite confirmation is on by default; no default suffix is added.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

bool QtWindowShell::EditRunOptions(QWidget* owner, RunOptions& options, const QString& townDataProblem)
{
    OptionsDialog dialog(options, townDataProblem, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    options = dialog.Options();
    return true;
}

void QtWindowShell::PlayQuestionSound()
{
    QApplication::beep();
}

void QtWindowShell::FlashUntilActive(QWidget* window)
{
    QApplication::alert(window, 0); // 0: until the window is activated
}

bool QtWindowShell::OpenWithDesktop(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtWindowShell::EndApplication()
{
    QCoreApplication::exit(0);
}

} // namespace lumio
