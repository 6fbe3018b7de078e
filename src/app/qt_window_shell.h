// The window shell on Qt: QMessageBox, QFileDialog, OptionsDialog, QApplication and
// QDesktopServices.
#pragma once

#include "app/window_shell.h"

namespace lumio {

// The box shown for an error that reaches the application: critical icon, caption
// 「エラー」, the error's own text. Also used for errors escaping event handlers.
void ShowStandardErrorBox(QWidget* owner, const QString& text);

class QtWindowShell final : public IWindowShell {
public:
    MsgAnswer ShowMessage(QWidget* owner, const MessageBoxRequest& request) override;
    void ShowError(QWidget* owner, const QString& text) override;
    std::optional<QString> AskSaveFileName(QWidget* owner, const SaveDialogRequest& request) override;
    bool EditRunOptions(QWidget* owner, RunOptions& options, const QString& townDataProblem) override;
    void PlayQuestionSound() override;
    void FlashUntilActive(QWidget* window) override;
    bool OpenWithDesktop(const QString& path) override;
    void EndApplication() override;
};

} // namespace lumio
