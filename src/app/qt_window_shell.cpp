#include "app/qt_window_shell.h"

#include "app/optionsdialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <algorithm>

namespace lumio {
namespace {

// Full-width characters the longest line of a run's account takes, and the most lines
// shown without scrolling.
constexpr int kDetailColumns = 72;
constexpr int kDetailLines = 16;

// The box sizes its details pane for the short message above it, so the account's lines
// would break inside words: the pane is made wide and tall enough for them (within the
// screen), and a line longer still scrolls sideways instead of breaking.
void WidenDetails(QMessageBox& box)
{
    auto* details = box.findChild<QTextEdit*>();
    if (!details)
        return;
    details->setLineWrapMode(QTextEdit::NoWrap);
    const QFontMetrics metrics = details->fontMetrics();
    const int chrome = 2 * details->frameWidth() + 2 * static_cast<int>(details->document()->documentMargin())
                     + details->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize screen = box.screen()->availableGeometry().size();
    const int width = metrics.horizontalAdvance(QString(kDetailColumns, QChar(0x3000))) + chrome;
    details->setMinimumWidth(std::min(width, screen.width() * 9 / 10));
    const int lines = std::min(static_cast<int>(details->toPlainText().count(QLatin1Char('\n'))) + 1, kDetailLines);
    details->setMinimumHeight(std::min(lines * metrics.lineSpacing() + chrome, screen.height() / 2));
}

} // namespace

void ShowStandardErrorBox(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"), text, QMessageBox::Ok, owner);
    box.exec();
}

MsgAnswer QtWindowShell::ShowMessage(QWidget* owner, const MessageBoxRequest& request)
{
    const bool yesNo = request.buttons == MsgButtons::YesNo;
    const QMessageBox::Icon icon = request.icon == MsgIcon::Question ? QMessageBox::Question
                                 : request.icon == MsgIcon::Warning  ? QMessageBox::Warning
                                                                     : QMessageBox::Information;
    QMessageBox box(icon, request.caption, request.text, yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    owner);
    if (yesNo)
        box.setDefaultButton(request.defaultNo ? QMessageBox::No : QMessageBox::Yes);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, request.topmost);
    if (!request.detailedText.isEmpty()) {
        box.setDetailedText(request.detailedText);
        WidenDetails(box);
    }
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

bool QtWindowShell::EditRunOptions(QWidget* owner, RunOptions& options)
{
    OptionsDialog dialog(options, owner);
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
