// Wakes the window thread for a thread that works in the background (a harvest's worker,
// a contact pass). What that thread hands over passes under its owner's mutex, and the
// event posted to the window thread only wakes it and carries no data: every hand-off is
// an ordinary lock that thread checkers see, not one hidden inside Qt's event queue.
#pragma once

#include <QObject>

#include <functional>
#include <mutex>

namespace lumio {

class WindowWakeBridge {
public:
    // Must be created on the window thread. `handOver` guards what is handed over to the
    // window thread; `onWake` runs there at each wake-up and takes it under that mutex.
    WindowWakeBridge(std::mutex& handOver, std::function<void()> onWake);
    WindowWakeBridge(const WindowWakeBridge&) = delete;
    WindowWakeBridge& operator=(const WindowWakeBridge&) = delete;

    // Any thread, with `lock` held on the hand-over mutex: lets the mutex go and wakes the
    // window thread, unless a wake-up is on its way already (its `onWake` then finds what
    // was handed over since, as it runs after the flag below is cleared).
    void Wake(std::unique_lock<std::mutex>& lock);
    // True on the window thread.
    bool OnWindowThread() const;

private:
    // Lives on the window thread and receives the wake-ups. It never reads the event:
    // what to do is taken from the state under the hand-over mutex.
    class Relay final : public QObject {
    public:
        explicit Relay(WindowWakeBridge& bridge) : bridge_(bridge) {}

    protected:
        void customEvent(QEvent* event) override;

    private:
        WindowWakeBridge& bridge_;
    };

    void OnWakeEvent();

    std::mutex& handOver_;
    std::function<void()> onWake_;
    // Guarded by handOver_: a wake-up is posted and its onWake_ has not begun.
    bool wakePosted_ = false;
    Relay relay_;
};

} // namespace lumio
