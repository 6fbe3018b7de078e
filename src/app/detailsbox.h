// The message box of a run's end: the message, the buttons of its actions beside the answer's,
// and the run's account in a details pane that shows every line (it scrolls, and the box
// can be resized). QtWindowShell shows it for every message with details or actions.
#pragma once

#include "app/window_shell.h"

#include <QDialog>

class QDialogButtonBox;
class QPlainTextEdit;
class QPushButton;

namespace lumio {

class DetailsBox final : public QDialog {
    Q_OBJECT

public:
    explicit DetailsBox(const MessageBoxRequest& request, QWidget* parent = nullptr);

    // The answer the box was closed with (No for a Yes/No box closed otherwise).
    MsgAnswer Answer() const { return answer_; }

    // Object names equal these names; `details` is hidden until the toggle is pressed,
    // and there is none without details.
    QPushButton* btnDetails = nullptr;
    QPlainTextEdit* details = nullptr;
    QDialogButtonBox* buttons = nullptr;

private:
    void ShowDetails(bool shown);

    MsgAnswer answer_ = MsgAnswer::No;
};

} // namespace lumio
