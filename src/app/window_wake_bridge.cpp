#include "app/window_wake_bridge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <utility>

namespace lumio {
namespace {

// The relay's wake-up; it receives nothing else.
QEvent::Type WakeEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

WindowWakeBridge::WindowWakeBridge(std::mutex& handOver, std::function<void()> onWake)
    : handOver_(handOver), onWake_(std::move(onWake)), relay_(*this)
{
}

void WindowWakeBridge::Relay::customEvent(QEvent* /*event*/)
{
    bridge_.OnWakeEvent();
}

void WindowWakeBridge::Wake(std::unique_lock<std::mutex>& lock)
{
    if (wakePosted_) {
        lock.unlock();
        return;
    }
    wakePosted_ = true;
    // Made while the mutex is held and posted after it is let go: the window thread takes
    // the mutex before Qt deletes the event, so the event is complete for it.
    auto* wake = new QEvent(WakeEventType());
    lock.unlock();
    QCoreApplication::postEvent(&relay_, wake);
}

bool WindowWakeBridge::OnWindowThread() const
{
    return QThread::currentThread() == relay_.thread();
}

void WindowWakeBridge::OnWakeEvent()
{
    {
        const std::lock_guard lock(handOver_);
        wakePosted_ = false;
    }
    onWake_();
}

} // namespace lumio
