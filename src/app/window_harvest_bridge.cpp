#include "app/window_harvest_bridge.h"

#include "app/frmmain.h"
#include "common/codepage.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

namespace lumio {

WindowHarvestBridge::WindowHarvestBridge(TFrmMain& window) : window_(window) {}

template <class Step>
void WindowHarvestBridge::OnWindowThread(Step&& step)
{
    if (detached_.load())
        return;
    auto guarded = [this, &step] {
        if (!detached_.load())
            step();
    };
    if (QThread::currentThread() == relay_.thread())
        guarded();
    else
        QMetaObject::invokeMethod(&relay_, guarded, Qt::BlockingQueuedConnection);
}

std::vector<std::string> WindowHarvestBridge::LoadAreaList(const AreaSelection& selection)
{
    std::vector<std::string> lines;
    std::exception_ptr error;
    OnWindowThread([&] {
        try {
            lines = window_.LoadAreaList(selection);
        } catch (...) {
            error = std::current_exception();
        }
    });
    // The engine decides what a failed area query means for the run.
    if (error)
        std::rethrow_exception(error);
    return lines;
}

void WindowHarvestBridge::InitProgress(int maximum)
{
    OnWindowThread([&] { window_.InitProgress(maximum); });
}

void WindowHarvestBridge::StepProgress()
{
    OnWindowThread([&] { window_.StepProgress(); });
}

void WindowHarvestBridge::ShowStatus(const std::string& caption)
{
    const QString text = QString::fromStdString(ToUTF8(caption));
    OnWindowThread([&] { window_.ShowStatus(text); });
}

void WindowHarvestBridge::NotifyDone(const RunOutcome& outcome)
{
    OnWindowThread([&] { window_.NotifyDone(outcome); });
    workerFinished_.store(true);
    if (!detached_.load()) {
        // Queued, not blocking: it runs after this worker has stopped waiting, so the
        // window can join it without waiting for itself.
        TFrmMain* window = &window_;
        QMetaObject::invokeMethod(&relay_, [window] { window->ReleaseWorker(); }, Qt::QueuedConnection);
    }
}

void WindowHarvestBridge::Rearm()
{
    detached_.store(false);
    workerFinished_.store(false);
}

void WindowHarvestBridge::Detach()
{
    detached_.store(true);
}

void WindowHarvestBridge::DeliverPending()
{
    QCoreApplication::sendPostedEvents(&relay_, QEvent::MetaCall);
}

} // namespace lumio
