// The contact pass as the window runs it: after a run that ended complete with the option on,
// or continued at start-up. The pass runs on a thread of its own. Its progress and its end
// pass to the window thread under a std::mutex, and a WindowWakeBridge wakes the window
// thread for them, so thread checkers see every hand-off.
// While the pass runs the window's inputs stay disabled and the cancel button stops it.
#pragma once

#include "app/window_wake_bridge.h"
#include "engine/contactpass/contactpass.h"

#include <QString>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace lumio {

class MainWindow;

class ContactPassRunner final : private ContactProgress {
public:
    // Must be created on the window thread, after the window's controls.
    explicit ContactPassRunner(MainWindow& window);
    // Stops a pass still running and waits for its thread, without any message.
    ~ContactPassRunner() override;
    ContactPassRunner(const ContactPassRunner&) = delete;
    ContactPassRunner& operator=(const ContactPassRunner&) = delete;

    // Starts the pass over `input` (a harvest CSV) and records it as the last pass the
    // window started; the pass continues from a journal it left. `historyFile` empty: the
    // history is neither read nor recorded. Nothing when a pass runs already.
    void Start(const std::filesystem::path& input, const std::filesystem::path& historyFile);
    // From Start until the end of the pass has been handled.
    bool Running() const { return running_; }
    // The cancel button: once the user confirms, asks the pass to stop; its end says so.
    void Cancel();
    // The window is asked to close during the pass. True when it may close now (the pass
    // ended while the user was asked); false when it stays open: after No, or after Yes,
    // when the pass is asked to stop and its end, without a message, ends the application.
    bool AskToClose();
    // At start-up: when the last pass the window started left its journal, asks whether to
    // continue it. Yes starts it again on the same input; No forgets the record (the journal
    // stays, so starting the pass on that file again still continues it).
    void OfferToContinue(const std::filesystem::path& historyFile);

private:
    // ContactProgress: called on the pass's threads, one call at a time.
    void Begin(int shops, int done) override;
    void ShopDone(int done, int shops, const std::string& name) override;

    // Window thread, at each wake-up: shows the latest progress handed over, then the end
    // once it came.
    void OnWake();
    void ShowProgress(int shops, int done, const QString& name);
    // The pass has ended: its thread is joined, the window given back (or closed), the end told.
    void Finish(const ContactPassOutcome& outcome);
    // The pass's end message.
    void ShowEndMessage(const ContactPassOutcome& outcome);
    void GiveWindowBack();
    void RestoreCursor();

    MainWindow& window_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    // Window thread only.
    bool running_ = false;
    bool closing_ = false;
    bool cursorOverridden_ = false;

    // Handed over by the pass's threads; guarded by mutex_. Progress keeps only the latest
    // figures: the window shows where the pass is, not every step.
    struct Handed {
        int shops = 0;
        int done = 0;
        std::string name; // the shop done last (UTF-8); empty before the first
        bool progress = false;
        std::optional<ContactPassOutcome> outcome;
    };
    std::mutex mutex_;
    Handed handed_;
    WindowWakeBridge wake_{mutex_, [this] { OnWake(); }};
};

} // namespace lumio
