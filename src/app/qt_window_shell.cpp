#include "app/qt_window_shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace lumio {

void ShowStandardErrorBox(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, owner);
    box.exec();
}

MsgAnswer QtWindowShell::ShowMessage(QWidget* owner, const MessageBoxRequest& request)
{
    const bool yesNo = request.buttons == MsgButtons::YesNo;
    QMessageBox box(request.icon == MsgIcon::Question ? QMessageBox::Question : QMessageBox::Information,
                    request.caption, request.text,
                    yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, owner);
    if (yesNo)
        box.setDefaultButton(request.defaultNo ? QMessageBox::No : QMessageBox::Yes);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, request.topmost);
    if (!request.detailedText.isEmpty())
        box.setDetailedText(request.detailedText);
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
    dialog.selectFile(request.fileName);
    dialog.setSizeGripEnabled(true);
    // Overwrite confirmation is on by default; no default suffix is added.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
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
