#include "app/contactpassrunner.h"

#include "app/mainwindow.h"
#include "common/servicehosts.h"
#include "engine/contactpass/lastcontactpass.h"
#include "platform/taskbar.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <exception>
#include <utility>

namespace lumio {
namespace {

// The most characters of a shop's name the status line shows: a name from the web may be
// of any length.
constexpr int kNameShown = 40;

// A shop's name for the status line: one line, not too long.
QString ShownName(QString name)
{
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    name = name.simplified();
    if (name.size() > kNameShown)
        name = name.left(kNameShown - 1) + QStringLiteral("…");
    return name;
}

ContactPassOutcome PassOf(const ContactPassJob& job, ContactProgress& progress, const std::atomic<bool>& stop)
{
    // Whatever goes wrong, the window is given back with a message.
    ContactPassOutcome outcome;
    outcome.result = ContactPassResult::OutputProblem;
    try {
        return RunContactPass(job, progress, stop);
    } catch (const std::exception& error) {
        outcome.message = std::string("連絡先の取得を続けられませんでした。\n") + error.what();
    } catch (...) {
        outcome.message = "連絡先の取得を続けられませんでした。";
    }
    return outcome;
}

} // namespace

ContactPassRunner::ContactPassRunner(MainWindow& window) : window_(window)
{
}

ContactPassRunner::~ContactPassRunner()
{
    stop_.store(true);
    if (thread_.joinable())
        thread_.join();
    RestoreCursor();
}

void ContactPassRunner::Start(const std::filesystem::path& input, const std::filesystem::path& historyFile)
{
    if (running_)
        return;
    const std::filesystem::path settings = window_.SettingsPath();
    // The next start offers to continue this pass should it not end. Without the record the
    // pass itself is no worse off.
    RecordLastContactPass(settings, input);
    const ContactPassJob job =
        MakeContactPassJob(input.string(), LoadServiceHosts(settings), historyFile, ContactPassJob{}.maxAgeDays);

    {
        const std::lock_guard lock(mutex_);
        handed_ = Handed{};
    }
    stop_.store(false);
    closing_ = false;
    running_ = true;
    if (!cursorOverridden_) {
        QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        cursorOverridden_ = true;
    }
    window_.SetInputControlsEnabled(false);
    window_.SetStatusColour(false);
    window_.SetStatusText(QStringLiteral("店舗サイトから連絡先を取得しています。しばらくお待ちください。"));
    window_.prgBar->setRange(0, 1);
    window_.prgBar->setValue(0);
    window_.prgBar->setFormat(QStringLiteral("%v/%m"));
    window_.prgBar->setTextVisible(false);

    try {
        thread_ = std::thread([this, job] {
            ContactPassOutcome outcome = PassOf(job, *this, stop_);
            std::unique_lock lock(mutex_);
            handed_.outcome = std::move(outcome);
            wake_.Wake(lock);
        });
    } catch (...) {
        running_ = false;
        RestoreCursor();
        GiveWindowBack();
        throw;
    }
}

void ContactPassRunner::Begin(int shops, int done)
{
    std::unique_lock lock(mutex_);
    handed_.shops = shops;
    handed_.done = done;
    handed_.name.clear();
    handed_.progress = true;
    wake_.Wake(lock);
}

void ContactPassRunner::ShopDone(int done, int shops, const std::string& name)
{
    std::unique_lock lock(mutex_);
    handed_.shops = shops;
    handed_.done = done;
    handed_.name = name;
    handed_.progress = true;
    wake_.Wake(lock);
}

void ContactPassRunner::OnWake()
{
    std::unique_lock lock(mutex_);
    const bool progress = std::exchange(handed_.progress, false);
    const int shops = handed_.shops;
    const int done = handed_.done;
    const QString name = QString::fromStdString(handed_.name);
    std::optional<ContactPassOutcome> outcome = std::exchange(handed_.outcome, std::nullopt);
    lock.unlock();
    if (!running_)
        return;
    if (progress)
        ShowProgress(shops, done, name);
    if (outcome)
        Finish(*outcome);
}

void ContactPassRunner::ShowProgress(int shops, int done, const QString& name)
{
    QProgressBar* bar = window_.prgBar;
    // An empty range would turn the bar into a busy indicator.
    bar->setRange(0, shops > 0 ? shops : 1);
    bar->setValue(std::clamp(done, 0, bar->maximum()));
    bar->setTextVisible(true);
    if (window_.taskbarAvailable)
        SetTaskbarProgressValue(bar->value(), bar->maximum());
    // Plain text: a shop's name is not markup.
    window_.lblStatus->setTextFormat(Qt::PlainText);
    window_.SetStatusText(name.isEmpty()
                              ? QStringLiteral("連絡先を取得中 (%1/%2)").arg(done).arg(shops)
                              : QStringLiteral("連絡先を取得中: %1 (%2/%3)").arg(ShownName(name)).arg(done).arg(shops));
}

void ContactPassRunner::Finish(const ContactPassOutcome& outcome)
{
    // The outcome is the last thing the thread hands over: it returns at once.
    if (thread_.joinable())
        thread_.join();
    running_ = false;
    RestoreCursor();
    if (closing_) {
        // The user has confirmed closing: the window saves its settings and ends.
        window_.CloseAfterRun();
        return;
    }
    ShowEndMessage(outcome);
    GiveWindowBack();
}

void ContactPassRunner::GiveWindowBack()
{
    if (window_.taskbarAvailable)
        SetTaskbarProgressState(tbpsNone);
    window_.SetStatusText(QString());
    window_.prgBar->setValue(0);
    window_.prgBar->setTextVisible(false);
    window_.SetInputControlsEnabled(true);
}

void ContactPassRunner::RestoreCursor()
{
    if (cursorOverridden_) {
        QApplication::restoreOverrideCursor();
        cursorOverridden_ = false;
    }
}

} // namespace lumio
