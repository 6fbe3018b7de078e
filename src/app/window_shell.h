// Everything the main window asks of the user and the desktop outside its own controls:
// message boxes, the application's error box, the save dialog, the options dialog, the
// question sound, the flashing taskbar button, opening a file with the desktop's program,
// and ending the application. Production uses QtWindowShell; GUI tests answer and record
// instead.
#pragma once

#include "engine/job/runoptions.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace lumio {

enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { Information, Question, Warning };
enum class MsgAnswer { Ok, Yes, No };

// A button of a message box that does something beside its answer (opens the report
// page, the folder) and leaves the box open.
struct MessageAction {
    QString caption;
    std::function<void()> run;
};

struct MessageBoxRequest {
    QString text;
    QString caption;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::Information;
    bool topmost = true;
    bool defaultNo = false; // Yes/No boxes: No is the default button
    // Shown in the box's "詳細" section when not empty (the account of a run).
    QString detailedText{};
    // Buttons beside the answer's, in this order.
    std::vector<MessageAction> actions{};
};

struct SaveDialogRequest {
    QString title;
    QString filter;   // Qt filter text, e.g. "CSVファイル (*.csv)"
    QString fileName; // offered name
    QString folder{}; // where the dialog opens; empty: the working folder
};

class IWindowShell {
public:
    virtual ~IWindowShell() = default;

    virtual MsgAnswer ShowMessage(QWidget* owner, const MessageBoxRequest& request) = 0;
    // The application's standard error box (caption 「エラー」) with an error's own text.
    virtual void ShowError(QWidget* owner, const QString& text) = 0;
    // The chosen file name, or nothing when the user cancelled.
    virtual std::optional<QString> AskSaveFileName(QWidget* owner, const SaveDialogRequest& request) = 0;
    // Offers the options of the 「詳細オプション」 dialog in `options` for change; true when the
    // user confirmed, `options` then holding the answer, false (and `options` as given) when
    // the user cancelled. `townDataProblem` (RunOptionsProblem's reason; empty when the town
    // data can be read): the town options' boxes say it and cannot be changed.
    virtual bool EditRunOptions(QWidget* owner, RunOptions& options, const QString& townDataProblem) = 0;
    virtual void PlayQuestionSound() = 0;
    // Flashes the window's caption and taskbar button until it comes to the front.
    virtual void FlashUntilActive(QWidget* window) = 0;
    // Opens `path` with the desktop's program for its type; false when that failed.
    virtual bool OpenWithDesktop(const QString& path) = 0;
    // Leaves the message loop; the window is not asked whether it may close.
    virtual void EndApplication() = 0;
};

} // namespace lumio
