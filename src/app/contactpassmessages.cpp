// What the contact pass asks and tells through the window's shell: the confirmations of
// cancelling and closing, the message at its end, and the offer at start-up to continue it.
#include "app/contactpassrunner.h"

#include "app/mainwindow.h"
#include "app/messagerequests.h"
#include "app/window_shell.h"
#include "engine/account/contactaccount.h"
#include "engine/contactpass/contactjournal.h"
#include "engine/contactpass/lastcontactpass.h"
#include "engine/output/contactoutput.h"

#include <system_error>

namespace lumio {
namespace {

const QString kCaption = QStringLiteral("連絡先の取得");

// The journal of the pass is there: the next start offers to continue it.
bool JournalKept(const ContactAccount& account)
{
    std::error_code ec;
    return account.resumable && !account.output.empty()
        && std::filesystem::is_regular_file(ContactJournalPath(account.output), ec);
}

} // namespace

void ContactPassRunner::Cancel()
{
    if (!running_ || stop_.load())
        return;
    const MsgAnswer answer =
        window_.Shell().ShowMessage(&window_, Question("連絡先の取得を中断します。\nよろしいですか？", "中断確認"));
    // The pass may have ended while the question was open; its end has been told.
    if (answer != MsgAnswer::Yes || !running_)
        return;
    stop_.store(true);
}

bool ContactPassRunner::AskToClose()
{
    const MsgAnswer answer = window_.Shell().ShowMessage(
        &window_,
        Question("店舗サイトから連絡先を取得中ですが終了しますか？\n続きは次回の起動時に再開できます。", "終了確認"));
    if (answer != MsgAnswer::Yes)
        return false;
    if (!running_)
        return true; // the pass ended while asked: close as from an idle window
    closing_ = true;
    stop_.store(true);
    return false; // the pass's end closes the application
}

void ContactPassRunner::ShowEndMessage(const ContactPassOutcome& outcome)
{
    const ContactAccount& account = outcome.account;
    window_.Shell().FlashUntilActive(&window_);
    if (outcome.result == ContactPassResult::Written) {
        MessageBoxRequest notice{QStringLiteral("店舗サイトからの連絡先の取得が完了しました。\n保存先: %1")
                                     .arg(QString::fromStdString(account.output)),
                                 kCaption, MsgButtons::Ok, MsgIcon::Information, true};
        notice.detailedText = QString::fromStdString(ContactAccountText(account)).trimmed();
        window_.Shell().ShowMessage(&window_, notice);
        return;
    }
    MessageBoxRequest warning{QString::fromStdString(outcome.message), kCaption, MsgButtons::Ok, MsgIcon::Warning,
                              true};
    if (JournalKept(account))
        warning.text += QStringLiteral("\n続きは次回の起動時に再開できます。");
    // The account of a pass that got under way (stopped, no answer, the output not written).
    if (account.resumable)
        warning.detailedText = QString::fromStdString(ContactAccountText(account)).trimmed();
    // A pass that cannot take its input or journal is told once: the next start does not
    // offer it again.
    if (outcome.result == ContactPassResult::InputRefused)
        ForgetLastContactPass(window_.SettingsPath());
    window_.Shell().ShowMessage(&window_, warning);
}

void ContactPassRunner::OfferToContinue(const std::filesystem::path& historyFile)
{
    if (running_)
        return;
    const std::optional<std::filesystem::path> input = InterruptedLastContactPass(window_.SettingsPath());
    if (!input)
        return;
    const MessageBoxRequest question{
        QStringLiteral("前回の連絡先の取得が途中で終わっています。続きを取得しますか？\n%1\n保存先: %2")
            .arg(QString::fromStdString(input->filename().string()),
                 QString::fromStdString(input->parent_path().string())),
        QStringLiteral("処理確認"), MsgButtons::YesNo, MsgIcon::Question, true};
    if (window_.Shell().ShowMessage(&window_, question) != MsgAnswer::Yes) {
        // No means "not this pass": the question stays away until the window starts another.
        ForgetLastContactPass(window_.SettingsPath());
        return;
    }
    Start(*input, historyFile);
}

} // namespace lumio
