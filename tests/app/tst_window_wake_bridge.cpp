// The window's wake-up for background threads (the harvest's worker, the contact pass):
// what is handed over under the mutex reaches the window thread, wake-ups already on their
// way are folded into one, and a hand-over made while the window thread looks wakes it again.
#include "app/window_wake_bridge.h"
#include "event_timeout.h"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

using namespace lumio;

namespace {

// A value handed over to the window thread, and what the window thread saw of it.
struct HandOver {
    std::mutex mutex;
    int value = 0;
    std::vector<int> seen; // window thread only: the value at each wake-up
};

} // namespace

class TestWindowWakeBridge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wakeUpsOnTheirWayFoldIntoOne()
    {
        HandOver state;
        WindowWakeBridge bridge(state.mutex, [&] {
            const std::lock_guard lock(state.mutex);
            state.seen.push_back(state.value);
        });
        QVERIFY(bridge.OnWindowThread());
        for (int value : {1, 2}) {
            std::unique_lock lock(state.mutex);
            state.value = value;
            bridge.Wake(lock);
            QVERIFY(!lock.owns_lock());
        }
        QCoreApplication::sendPostedEvents();
        QCOMPARE(state.seen, std::vector<int>{2});
        // Once the window thread has looked, the next hand-over wakes it again.
        {
            std::unique_lock lock(state.mutex);
            state.value = 3;
            bridge.Wake(lock);
        }
        QCoreApplication::sendPostedEvents();
        QCOMPARE(state.seen, (std::vector<int>{2, 3}));
    }

    void aHandOverWhileTheWindowThreadLooksWakesItAgain()
    {
        HandOver state;
        WindowWakeBridge* bridge = nullptr;
        WindowWakeBridge wake(state.mutex, [&] {
            std::unique_lock lock(state.mutex);
            state.seen.push_back(state.value);
            // As a background thread would, between the window thread's look and its end.
            if (state.value == 1) {
                state.value = 2;
                bridge->Wake(lock);
            }
        });
        bridge = &wake;
        {
            std::unique_lock lock(state.mutex);
            state.value = 1;
            wake.Wake(lock);
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(state.seen, (std::vector<int>{1, 2}));
    }

    void everyHandOverOfAThreadReachesTheWindowThread()
    {
        constexpr int kLast = 2000;
        HandOver state;
        WindowWakeBridge bridge(state.mutex, [&] {
            const std::lock_guard lock(state.mutex);
            state.seen.push_back(state.value);
        });
        bool workerOnWindowThread = true;
        std::thread worker([&] {
            workerOnWindowThread = bridge.OnWindowThread();
            for (int value = 1; value <= kLast; ++value) {
                std::unique_lock lock(state.mutex);
                state.value = value;
                bridge.Wake(lock);
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(!state.seen.empty() && state.seen.back() == kLast, test::kEventTimeoutMs);
        worker.join();
        QVERIFY(!workerOnWindowThread);
        // Each wake-up saw the latest value: never one older than seen before.
        QVERIFY(std::is_sorted(state.seen.begin(), state.seen.end()));
    }
};

QTEST_MAIN(TestWindowWakeBridge)
#include "tst_window_wake_bridge.moc"
