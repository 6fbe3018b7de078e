// A window shell for tests: answers questions from a queue and records everything the
// window showed or asked for.
#pragma once

#include "app/window_shell.h"

#include <deque>
#include <functional>
#include <vector>

namespace lumio::test {

class RecordingShell final : public IWindowShell {
public:
    MsgAnswer ShowMessage(QWidget* /*owner*/, const MessageBoxRequest& request) override
    {
        messages.push_back(request);
        if (onMessage)
            onMessage(request);
        if (request.buttons == MsgButtons::Ok)
            return MsgAnswer::Ok;
        if (answers.empty())
            return MsgAnswer::No;
        const MsgAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowError(QWidget* /*owner*/, const QString& text) override { errors.push_back(text); }
    std::optional<QString> AskSaveFileName(QWidget* /*owner*/, const SaveDialogRequest& request) override
    {
        saveDialogs.push_back(request);
        return saveAnswer;
    }
    bool EditRunOptions(QWidget* /*owner*/, RunOptions& options, const QString& townDataProblem) override
    {
        optionsOffered.push_back(options);
        townDataProblemsOffered.push_back(townDataProblem);
        if (!optionsAnswer)
            return false;
        options = *optionsAnswer;
        return true;
    }
    void PlayQuestionSound() override { ++sounds; }
    void FlashUntilActive(QWidget* /*window*/) override { ++flashes; }
    bool OpenWithDesktop(const QString& path) override
    {
        opened.push_back(path);
        return true;
    }
    void EndApplication() override { ++endRequests; }

    std::deque<MsgAnswer> answers;
    // Runs while a message box is up, before it is answered.
    std::function<void(const MessageBoxRequest&)> onMessage;
    std::optional<QString> saveAnswer;
    // The options dialog's answer; none cancels it.
    std::optional<RunOptions> optionsAnswer;
    std::vector<MessageBoxRequest> messages;
    std::vector<QString> errors;
    std::vector<SaveDialogRequest> saveDialogs;
    std::vector<RunOptions> optionsOffered;
    // The town data's problem the window gave the dialog with each of them.
    std::vector<QString> townDataProblemsOffered;
    std::vector<QString> opened;
    int sounds = 0;
    int flashes = 0;
    int endRequests = 0;
};

} // namespace lumio::test
